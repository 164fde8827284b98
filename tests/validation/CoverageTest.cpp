/*
 * Holds the coverage declarations against the rule book in both directions: a declared code must
 * exist there and appear once, and each code of the book must be declared. The generated document
 * and table are then compared with those same declarations, so a changed declaration also requires
 * regenerating the document.
 */
#include "findings/RuleBook.h"
#include "findings/RuleCoverage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace cfdi33::validation {
namespace {

// Counts instead of collecting a set, so a code declared twice stays visible to the tests.
std::map<std::string, int> DeclarationsByCode() {
    std::map<std::string, int> count;
    for (const RuleCoverage& coverage : AllRuleCoverage()) ++count[coverage.code];
    return count;
}

TEST(Coverage, DeclaresOnlyCodesOfTheRuleBookNoneTwiceAndSaysWhatIsMissing) {
    for (const auto& [code, count] : DeclarationsByCode()) {
        EXPECT_NO_THROW(RuleFor(code)) << code << " is declared but in no matrix";
        EXPECT_EQ(count, 1) << code << " is declared " << count << " times";
    }
    for (const RuleCoverage& coverage : AllRuleCoverage()) {
        // Any level short of Checked must explain itself in its note.
        if (coverage.coverage == Coverage::Checked) continue;
        EXPECT_NE(std::string(coverage.note), "")
            << coverage.code << " needs a note saying what is missing";
    }
}

// Fails until every family of rules has landed and declared its codes.
TEST(Coverage, DeclaresEveryCodeOfTheRuleBook) {
    const auto declared = DeclarationsByCode();
    std::string missing;
    for (const RuleRow& rule : AllRules())
        if (declared.count(rule.code) == 0) missing += " " + rule.code;
    EXPECT_EQ(missing, "") << "codes no family declares";
}

// docs/validation-coverage.md is generated; regenerate it with
//   cmake --build build --target cfdi33_validation_coverage_doc
TEST(Coverage, TheCommittedCoverageDocumentIsCurrent) {
    // Binary mode keeps line endings as stored, since the comparison is byte for byte.
    std::ifstream in(std::string(CFDI33_SOURCE_DIR) + "/docs/validation-coverage.md",
                     std::ios::binary);
    ASSERT_TRUE(in) << "docs/validation-coverage.md is missing";
    std::ostringstream committed;
    committed << in.rdbuf();
    EXPECT_TRUE(committed.str() == CoverageDocument())
        << "docs/validation-coverage.md differs from the declarations; regenerate it with "
           "`cmake --build build --target cfdi33_validation_coverage_doc`";
}

TEST(Coverage, TheTableHasOneRowPerCodeInTheProvidersOrder) {
    const std::string table = CoverageTable();
    size_t position = 0;
    for (const RuleRow& rule : AllRules()) {
        // The newline and both bars match a whole first cell, so a code cannot match inside a
        // longer one or in another column.
        const size_t row = table.find("\n| " + rule.code + " |", position);
        ASSERT_NE(row, std::string::npos) << rule.code << " missing or out of order";
        // Searching on from here makes a row that comes too early count as missing.
        position = row + 1;
    }
    EXPECT_NE(table.find("| 304 | general | Comprobante | Certificado | not offline |"),
              std::string::npos);
}

}  // namespace
}  // namespace cfdi33::validation
