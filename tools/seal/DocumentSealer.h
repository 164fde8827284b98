// Seals a document as its issuer does: NoCertificado and Certificado from the
// CSD, then Sello over the cadena original of the result.
#ifndef CFDI33_TOOLS_SEAL_DOCUMENTSEALER_H
#define CFDI33_TOOLS_SEAL_DOCUMENTSEALER_H

#include "seal/credentials/CsdCredentials.h"
#include "seal/transforms/OriginalStrings.h"

#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::seal {

struct SealedDocument {
    std::string xml;
    std::string kind;  // "CFDI 4.0"
    std::string certificate_number;
    std::string original_string;
    std::vector<std::string> warnings;
};

// Changes only the three attributes on the root; the seal's digest is the
// one of the document's kind (SHA-1 for Retenciones 1.0). Throws SealError:
// document when it is not one an issuer seals or holds a fiscal stamp
// anywhere; credentials when the certificate is not the issuer's or the key
// not the certificate's. A certificate that was not valid at the document's
// date gives a warning.
SealedDocument SealDocument(std::string_view xml, const Certificate& certificate, EVP_PKEY* key,
                            const OriginalStrings& transforms);

}  // namespace cfdi33::seal

#endif
