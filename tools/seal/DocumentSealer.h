// Seals a document as its issuer does: NoCertificado and Certificado from the
// CSD, then Sello over the cadena original of the result.
#ifndef CFDI33_TOOLS_SEAL_DOCUMENTSEALER_H
#define CFDI33_TOOLS_SEAL_DOCUMENTSEALER_H

#include "CsdCredentials.h"
#include "OriginalStrings.h"

#include <ctime>
#include <optional>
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

// Changes only the three attributes on the root. Throws SealError: document
// when it is not one an issuer seals or it is already stamped; credentials
// when the certificate is not the issuer's or the key not the certificate's.
// A certificate that was not valid at the document's date gives a warning.
SealedDocument SealDocument(std::string_view xml, const Certificate& certificate, EVP_PKEY* key,
                            const OriginalStrings& transforms);

// Whether the document carries a fiscal stamp (Complemento/TimbreFiscalDigital).
bool HasFiscalStamp(const xmlNode* root);

// The fiscal stamp element under Complemento, or null.
xmlNode* FiscalStampOf(const xmlNode* root);

// "2024-01-15T10:20:30" read as central Mexico time (UTC-6); nothing when
// malformed.
std::optional<std::time_t> ParseDocumentDate(const std::string& text);

}  // namespace cfdi33::seal

#endif
