/*
 * Holds three accounts of the validation rules against each other: the families declared by the
 * matrices, the rule table from AllRules, and the generated coverage document. Declarations and
 * table are compared in both directions, the committed document must equal what CoverageDocument
 * gives now, and the table's rows must follow the order of AllRules. A rule added in one place
 * alone therefore fails here.
 */
#include "validation/MatrixList.h"
#include "validation/RuleCoverage.h"
#include "validation/findings/RuleBook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace cfdi33::validation {
namespace {

// A matrix's families declare every code of its table, each once, and no
// code the table does not hold; a code not checked says what is missing.
TEST(Coverage, EachMatrixDeclaresEveryCodeOfItsTableOnce) {
    for (const MatrixEntry& matrix : Matrices()) {
        // Counted per matrix, so the same code may appear in two matrices without counting as a
        // repeat.
        std::map<std::string, int> declared;
        for (const RuleFamily& family : matrix.families) {
            for (const RuleRecord& record : family.records) {
                ++declared[record.code];
                if (record.coverage != Coverage::Checked) {
                    EXPECT_NE(std::string(record.note), "")
                        << record.code << " needs a note saying what is missing";
                }
            }
        }
        std::set<std::string> table;
        for (const RuleRow& rule : AllRules())
            if (rule.matrix == matrix.name) table.insert(rule.code);
        // A matrix name that matches no rule would leave the next loop with nothing to check.
        EXPECT_FALSE(table.empty()) << matrix.name;
        for (const std::string& code : table)
            EXPECT_EQ(declared[code], 1)
                << matrix.name << ": " << code << " is declared " << declared[code] << " times";
        for (const auto& [code, count] : declared)
            EXPECT_EQ(table.count(code), 1u) << matrix.name << " declares " << code << ", which "
                                             << matrix.rule_table << " does not hold";
    }
}

// docs/validation-coverage.md is generated; regenerate it with
//   cmake --build build --target cfdi33_validation_coverage_doc
TEST(Coverage, TheCommittedCoverageDocumentIsCurrent) {
    // Binary mode keeps line endings as they are, so the comparison is byte for byte.
    std::ifstream in(std::string(CFDI33_SOURCE_DIR) + "/docs/validation-coverage.md",
                     std::ios::binary);
    ASSERT_TRUE(in) << "docs/validation-coverage.md is missing";
    std::ostringstream committed;
    committed << in.rdbuf();
    // Compared inside EXPECT_TRUE so that a failure prints the instruction and not two whole
    // documents.
    EXPECT_TRUE(committed.str() == CoverageDocument())
        << "docs/validation-coverage.md differs from the declarations; regenerate it with "
           "`cmake --build build --target cfdi33_validation_coverage_doc`";
}

TEST(Coverage, TheTableHasOneRowPerCodeInTheProvidersOrder) {
    const std::string table = CoverageTable();
    size_t position = 0;
    for (const RuleRow& rule : AllRules()) {
        // The cell borders make the match whole, so 30 does not find the row of 304.
        const size_t row = table.find("\n| " + rule.code + " |", position);
        // Must stop the test: npos + 1 wraps to 0 and the search would start over.
        ASSERT_NE(row, std::string::npos) << rule.code << " missing or out of order";
        position = row + 1;
    }
    EXPECT_NE(table.find("| 304 | general | Comprobante | Certificado | not offline |"),
              std::string::npos);
}

}  // namespace
}  // namespace cfdi33::validation
