// Whether a document carries a complement of a namespace, in any of its
// Complemento nodes: what decides that a complement's matrix applies.
#ifndef CFDI33_TOOLS_VALIDATION_CARRIEDCOMPLEMENTS_H
#define CFDI33_TOOLS_VALIDATION_CARRIEDCOMPLEMENTS_H

#include "document/TaxDocument.h"

#include <string_view>

namespace cfdi33::validation {

bool CarriesComplement(const document::TaxDocument& document, std::string_view ns);

}  // namespace cfdi33::validation

#endif
