// Runs the concept family alone over a document, as the validator would
// after the schema: the family's catalog refusals are reachable with keys
// the schema's enumerations also hold, and a registry or a user catalog
// database can be given.
#ifndef CFDI33_TESTS_VALIDATION_CFDI40CONCEPTRULERUN_H
#define CFDI33_TESTS_VALIDATION_CFDI40CONCEPTRULERUN_H

#include "Finding.h"
#include "TaxpayerRegistry.h"

#include <set>
#include <string>

namespace cfdi33::testing {

struct ConceptRuleRun {
    const validation::TaxpayerRegistry* registry = nullptr;
    std::string user_catalogs;  // a catalog database file; empty for none
    std::string catalog_date = "2024-01-10";
};

validation::ValidationReport RunConceptRules(const std::string& xml,
                                             const ConceptRuleRun& run = {});

// The codes of the report's findings.
std::set<std::string> FindingCodes(const validation::ValidationReport& report);
// The first finding with the code; null when none.
const validation::Finding* FindingWithCode(const validation::ValidationReport& report,
                                           const std::string& code);
bool IsUnchecked(const validation::ValidationReport& report, const std::string& code);

}  // namespace cfdi33::testing

#endif
