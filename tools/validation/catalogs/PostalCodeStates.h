// The state a Mexican postal code belongs to, by its first two digits: the
// national postal service gives each state whole blocks of them, so this
// holds for every key of c_CodigoPostal without the catalog's 95,000 rows.
#ifndef CFDI33_TOOLS_VALIDATION_POSTALCODESTATES_H
#define CFDI33_TOOLS_VALIDATION_POSTALCODESTATES_H

#include <optional>
#include <string_view>

namespace cfdi33::validation {

// The c_Estado key ("CMX", "AGU", ... "ZAC") of a five-digit postal code;
// nothing when it is not five digits or its first two digits name no state
// (00, 17, 18 and 19 are given to none).
std::optional<std::string_view> StateOfPostalCode(std::string_view postal_code);

}  // namespace cfdi33::validation

#endif
