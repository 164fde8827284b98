// Runs the concept family alone over a document, as the validator would
// after the schema: the family's catalog refusals are reachable with keys
// the schema's enumerations also hold, and a registry or a user catalog
// database can be given.
#ifndef CFDI33_TESTS_VALIDATION_CFDI40CONCEPTRULERUN_H
#define CFDI33_TESTS_VALIDATION_CFDI40CONCEPTRULERUN_H

#include "tests/validation/cases/RuleCases.h"
#include "validation/catalogs/TaxpayerRegistry.h"
#include "validation/findings/Finding.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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

// The attribute of the first element the XPath selects (prefixes as the
// edit helpers bind them); throws std::runtime_error when none is selected.
std::string AttributeAt(const std::string& xml, const std::string& xpath, const std::string& name);
// An amount written with one more trailing zero: the same value, one more decimal.
std::string WithTrailingZero(const std::string& amount);
// amount + delta, exactly, with the larger of the two scales.
std::string Plus(const std::string& amount, const std::string& delta);

// One document that breaks one rule: the finding it must give, and the codes
// the same edit cannot help breaking too (a changed concept tax no longer
// adds up to its summary row, say).
struct RuleCase {
    RuleCase(std::string name, std::function<std::string(const std::string&)> edit,
             std::string code, std::string node, std::string attribute, std::string expected,
             std::string found, std::set<std::string> also = {}, ConceptRuleRun run = {})
        : name(std::move(name)),
          edit(std::move(edit)),
          code(std::move(code)),
          node(std::move(node)),
          attribute(std::move(attribute)),
          expected(std::move(expected)),
          found(std::move(found)),
          also(std::move(also)),
          run(std::move(run)) {}

    std::string name;
    std::function<std::string(const std::string&)> edit;
    std::string code;
    std::string node;
    std::string attribute;
    std::string expected;
    std::string found;
    std::set<std::string> also;
    ConceptRuleRun run;
};

// A case as gtest lists it: its code and name.
inline void PrintTo(const RuleCase& rule_case, std::ostream* out) {
    *out << rule_case.code << " " << rule_case.name;
}

// The test's name: the case's.
inline std::string CaseName(const ::testing::TestParamInfo<RuleCase>& param) {
    return param.param.name;
}

// Runs the case over the base fixture and checks its finding field by field,
// and that no other code than those of `also` is found.
void ExpectRuleCase(const RuleCase& rule_case);

// The cases of one table as the table tests run them, named
// `table`_`case`.
std::vector<CodeCase> ConceptCodeCases(const std::string& table,
                                       const std::vector<RuleCase>& rule_cases);

// The base invoice, unsealed.
const std::string& BaseInvoice();

// Paths of the base invoice.
inline constexpr const char* kConcept1 = "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]";
inline constexpr const char* kConcept1Transfer =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]/cfdi:Impuestos/cfdi:Traslados/"
    "cfdi:Traslado[1]";
inline constexpr const char* kWithholding =
    "(/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto/cfdi:Impuestos/cfdi:Retenciones/"
    "cfdi:Retencion)[1]";
inline constexpr const char* kSummary = "/cfdi:Comprobante/cfdi:Impuestos";
inline constexpr const char* kSummaryTransfer =
    "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado[1]";
inline constexpr const char* kSummaryWithholding =
    "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion[1]";

}  // namespace cfdi33::testing

#endif
