// Holds the place of the header rules until they land, so the library links;
// the family's own files replace this one.
#include "RuleFamilies.h"

namespace cfdi33::validation {

void CheckCfdi40Header(RuleContext&) {}

std::vector<RuleCoverage> Cfdi40HeaderCoverage() { return {}; }

}  // namespace cfdi33::validation
