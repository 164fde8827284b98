// Holds the place of the concept and tax rules until they land, so the library links;
// the family's own files replace this one.
#include "RuleFamilies.h"

namespace cfdi33::validation {

void CheckCfdi40Concepts(RuleContext&) {}

std::vector<RuleCoverage> Cfdi40ConceptsCoverage() { return {}; }

}  // namespace cfdi33::validation
