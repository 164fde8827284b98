// The stamp of a document one has received: the TimbreFiscalDigital in its
// Complemento that was issued for its seal (SelloCFD is its Sello). Such a
// document is judged as it stood when it was stamped.
#ifndef CFDI33_TOOLS_VALIDATION_RECEIVEDSTAMP_H
#define CFDI33_TOOLS_VALIDATION_RECEIVEDSTAMP_H

#include "document/TaxDocument.h"
#include "seal/credentials/CsdCredentials.h"
#include "validation/findings/FindingSink.h"

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace cfdi33::seal {
class OriginalStrings;
}

namespace cfdi33::validation {

// The document's own stamp; null when it has none, when the stamp cannot be
// read, or when it was issued for another seal (307 then refuses it).
const xmlNode* OwnStamp(const document::TaxDocument& document);

// FechaTimbrado, central Mexico time as the stamp writes it; nothing when
// unreadable (the stamp's schema reports that).
std::optional<std::time_t> StampingTime(const xmlNode* stamp);

// 302 on the stamp: SelloSAT over the stamp's cadena original with the
// certificate numbered NoCertificadoSAT among those given. Without it, a note
// says the stamp's seal was not checked.
void CheckStampSeal(const xmlNode* stamp,
                    const std::vector<std::shared_ptr<const seal::Certificate>>& certificates,
                    const seal::OriginalStrings& transforms, FindingSink& sink);

}  // namespace cfdi33::validation

#endif
