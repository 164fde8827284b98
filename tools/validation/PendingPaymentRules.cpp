// Holds the place of the payment rules until they land, so the library links;
// the family's own files replace this one.
#include "RuleFamilies.h"

namespace cfdi33::validation {

void CheckPagos20(RuleContext&) {}

std::vector<RuleCoverage> Pagos20Coverage() { return {}; }

}  // namespace cfdi33::validation
