// How far each code of the matrices is checked offline, gathered from the
// records every rule family declares beside its check; the coverage table in
// the repository and the test that keeps it current are generated from these
// and the rule book, so neither can drift from the code.
#ifndef CFDI33_TOOLS_VALIDATION_RULECOVERAGE_H
#define CFDI33_TOOLS_VALIDATION_RULECOVERAGE_H

#include "validation/findings/RuleRecord.h"

#include <string>
#include <vector>

namespace cfdi33::validation {

// Every record the families of the matrix list declare, in the list's order.
std::vector<RuleRecord> AllRuleRecords();

// One markdown table row per code, in the provider's order.
std::string CoverageTable();

// docs/validation-coverage.md: a count per matrix and coverage, then the
// table. The build's target cfdi33_validation_coverage_doc writes it; a test
// fails while the committed copy differs.
std::string CoverageDocument();

}  // namespace cfdi33::validation

#endif
