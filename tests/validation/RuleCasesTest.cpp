// The families' case tables together: every case raises its code, and every
// code a family declares checked is raised by at least one case.
#include "tests/validation/cases/RuleCases.h"

#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/MatrixList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace cfdi33::testing {
namespace {

// Built once, on the first call, and kept until the program ends. A function-local static is ready
// whenever it is asked for, which matters because the parameterized suite needs the list before
// any test runs.
const std::vector<CodeCase>& AllCodeCases() {
    static const std::vector<CodeCase> all = [] {
        std::vector<CodeCase> cases;
        for (auto table :
             {GeneralCodeCases, Cfdi40HeaderCodeCases, Cfdi40ConceptCodeCases, Cfdi40TaxCodeCases,
              Cfdi40DocumentTaxesCodeCases, Cfdi40ProductCatalogCodeCases, Pagos20CodeCases,
              Pagos20FormulaCodeCases}) {
            // Each table is a function returning a new vector, so it is held in a local: begin and
            // end must come from the same one.
            std::vector<CodeCase> more = table();
            cases.insert(cases.end(), more.begin(), more.end());
        }
        return cases;
    }();
    return all;
}

class RuleCaseTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RuleCaseTest, RaisesItsCode) {
    const CodeCase& code_case = GetParam();
    const validation::ValidationReport report = code_case.run();
    ASSERT_TRUE(std::any_of(
        report.findings.begin(), report.findings.end(),
        [&](const validation::Finding& finding) { return finding.code == code_case.code; }))
        << Describe(report);
    // Other findings may accompany the expected one unless the case asks for first place. The
    // assertion above has already shown that the list is not empty, so front() is valid.
    if (code_case.first) {
        EXPECT_EQ(report.findings.front().code, code_case.code) << Describe(report);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, RuleCaseTest, ::testing::ValuesIn(AllCodeCases()),
                         [](const ::testing::TestParamInfo<CodeCase>& case_info) {
                             // GoogleTest requires these names to be unique across all the joined
                             // tables and to hold only letters, digits and underscores.
                             return case_info.param.name;
                         });

TEST(RuleCases, EveryCheckedCodeHasACase) {
    // Holds the codes the cases claim; RaisesItsCode is what proves each claim, so the two tests
    // only work together.
    std::set<std::string> raised;
    for (const CodeCase& code_case : AllCodeCases()) raised.insert(code_case.code);
    for (const validation::MatrixEntry& matrix : validation::Matrices()) {
        for (const validation::RuleFamily& family : matrix.families) {
            for (const validation::RuleRecord& record : family.records) {
                // Codes with any other coverage need no case.
                if (record.coverage != validation::Coverage::Checked) continue;
                EXPECT_EQ(raised.count(record.code), 1u)
                    << matrix.name << ": " << record.code
                    << " is declared checked but no case raises it";
            }
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
