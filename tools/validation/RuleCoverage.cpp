/*
 * Turns the coverage records declared by the rule families into markdown, matched by code against
 * the rule book. AllRuleRecords flattens the records of the matrix list; Summary counts them per
 * matrix and CoverageTable prints a row per code. Both walk the rule book and not the records, so
 * a code nobody declared still shows as "not declared", while a record whose code the book lacks
 * is left out. CoverageDocument puts the two under fixed prose.
 */
#include "validation/RuleCoverage.h"

#include "validation/MatrixList.h"
#include "validation/findings/RuleBook.h"

#include <map>

namespace cfdi33::validation {
namespace {

const char* CoverageName(Coverage coverage) {
    switch (coverage) {
        case Coverage::Checked: return "checked";
        case Coverage::Partly: return "partly";
        case Coverage::NeedsRegistry: return "needs --registry";
        case Coverage::NeedsCatalog: return "needs --catalogs (pattern without)";
        case Coverage::NotOffline: return "not offline";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point at
    // a new Coverage value; a value outside the enum ends here.
    return "";
}

// A table cell: no line breaks, and a '|' would end the cell.
std::string Cell(const std::string& text) {
    // Each line break character becomes one space, so "\r\n" leaves two.
    std::string cell;
    for (char c : text) {
        if (c == '|')
            cell += "\\|";
        else if (c == '\n' || c == '\r')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
}

// The order of the summary's columns. The header and the counts both loop over this array, so they
// stay aligned; a Coverage value missing here would be counted in the codes total but get no
// column.
constexpr Coverage kCoverages[] = {Coverage::Checked, Coverage::Partly, Coverage::NeedsRegistry,
                                   Coverage::NeedsCatalog, Coverage::NotOffline};

std::string Summary() {
    std::map<std::string, Coverage> by_code;
    // emplace keeps the first record of a code, so when two families declare the same one, the
    // earlier in the matrix list wins. CoverageTable does the same, which keeps the counts and the
    // table in agreement.
    for (const RuleRecord& record : AllRuleRecords()) by_code.emplace(record.code, record.coverage);
    std::string summary = "| matrix | codes |";
    for (Coverage coverage : kCoverages)
        summary += std::string(" ") + CoverageName(coverage) + " |";
    summary += " not declared |\n|---|---|";
    // The separator needs one cell per column: two are written above for matrix and codes, and
    // this loop adds six, five for the coverages and one more (hence <=) for "not declared".
    for (size_t i = 0; i <= std::size(kCoverages); ++i) summary += "---|";
    summary += "\n";
    for (const MatrixEntry& matrix : Matrices()) {
        std::map<int, size_t> counts;
        size_t codes = 0;
        size_t undeclared = 0;
        for (const RuleRow& rule : AllRules()) {
            if (rule.matrix != matrix.name) continue;
            ++codes;
            const auto found = by_code.find(rule.code);
            if (found == by_code.end())
                ++undeclared;
            else
                ++counts[static_cast<int>(found->second)];
        }
        summary += std::string("| ") + matrix.name + " | " + std::to_string(codes) + " |";
        // Indexing the map creates a zero for a coverage no code had, so the cell reads 0 and is
        // not left out.
        for (Coverage coverage : kCoverages)
            summary += " " + std::to_string(counts[static_cast<int>(coverage)]) + " |";
        summary += " " + std::to_string(undeclared) + " |\n";
    }
    return summary;
}

}  // namespace

std::vector<RuleRecord> AllRuleRecords() {
    std::vector<RuleRecord> all;
    for (const MatrixEntry& matrix : Matrices())
        for (const RuleFamily& family : matrix.families)
            all.insert(all.end(), family.records.begin(), family.records.end());
    return all;
}

std::string CoverageTable() {
    std::map<std::string, RuleRecord> by_code;
    for (const RuleRecord& record : AllRuleRecords()) by_code.emplace(record.code, record);
    std::string table =
        "| code | matrix | node | attribute | coverage | note |\n"
        "|---|---|---|---|---|---|\n";
    for (const RuleRow& rule : AllRules()) {
        const auto found = by_code.find(rule.code);
        const std::string coverage =
            found == by_code.end() ? "not declared" : CoverageName(found->second.coverage);
        const std::string note =
            found == by_code.end() ? "no rule checks it yet" : found->second.note;
        table += "| " + rule.code + " | " + rule.matrix + " | " + Cell(rule.node) + " | " +
                 Cell(rule.attribute) + " | " + coverage + " | " + Cell(note) + " |\n";
    }
    return table;
}

}  // namespace cfdi33::validation

namespace cfdi33::validation {

// The bullet labels repeat the texts of CoverageName, and the opening paragraph names the matrices
// by hand, so a renamed coverage or a new matrix has to be changed here as well.
std::string CoverageDocument() {
    return "# Validation coverage\n"
           "\n"
           "How far `cfdi33 validate` (and the pre-check of `seal`, `stamp` and the\n"
           "sandbox) checks each code offline: the general checks a stamping service\n"
           "makes first, the CFDI 4.0 error matrix and the Pagos 2.0 matrix (revision\n"
           "B), in the order a provider checks them.\n"
           "\n"
           "- **checked**: decided offline with the shipped data.\n"
           "- **partly**: some of the condition is checked; the note says what is not.\n"
           "- **needs --registry**: decided only with a registry of RFCs; reported as\n"
           "  not checked without one.\n"
           "- **needs --catalogs (pattern without)**: decided against a catalog database\n"
           "  the user gives; by the catalog's pattern without one, with a note.\n"
           "- **not offline**: needs the authority or the provider; reported as not\n"
           "  checked.\n"
           "\n"
           "Generated from the rule families' declarations and the rule book; do not\n"
           "edit. After changing a declaration, run\n"
           "`cmake --build build --target cfdi33_validation_coverage_doc`.\n"
           "\n"
           "## Summary\n"
           "\n" +
           Summary() +
           "\n"
           "## Codes\n"
           "\n" +
           CoverageTable();
}

}  // namespace cfdi33::validation
