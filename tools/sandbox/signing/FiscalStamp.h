// The tfd:TimbreFiscalDigital 1.1 document the sandbox issues, and its
// original string (the text that SelloSAT signs).
#ifndef CFDI33_TOOLS_SANDBOX_FISCALSTAMP_H
#define CFDI33_TOOLS_SANDBOX_FISCALSTAMP_H

#include "sandbox/signing/StampSigner.h"

#include <string>

namespace cfdi33::sandbox {

struct FiscalStampData {
    std::string uuid;
    std::string fecha_timbrado;
    std::string rfc_prov_certif;
    std::string leyenda;  // optional: left out of the document and the original string when empty
    std::string sello_cfd;
    std::string no_certificado_sat;
};

// "||1.1|UUID|FechaTimbrado|RfcProvCertif|[Leyenda|]SelloCFD|NoCertificadoSAT||"
std::string StampOriginalString(const FiscalStampData& stamp);

// The standalone document, SelloSAT made with the signer.
std::string BuildFiscalStampDocument(const FiscalStampData& stamp, const StampSigner& signer);

// A fresh random (version 4) UUID in upper case.
std::string NewUuid();

}  // namespace cfdi33::sandbox

#endif
