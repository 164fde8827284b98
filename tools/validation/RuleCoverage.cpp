/*
 * Gathers what the rule families declare about their rules and sets it against the rule book as a
 * Markdown table. CoverageTable indexes the declarations by code and then walks AllRules, so the
 * rule book decides which rows appear and in what order, and a declared code that it lacks gets no
 * row.
 */
#include "RuleCoverage.h"

#include "GeneralChecks.h"
#include "RuleBook.h"
#include "RuleFamilies.h"

#include <map>

namespace cfdi33::validation {
namespace {

const char* CoverageName(Coverage coverage) {
    // With no default label, a compiler can warn when a new enumerator has no name here.
    switch (coverage) {
        case Coverage::Checked: return "checked";
        case Coverage::Partly: return "partly";
        case Coverage::NeedsRegistry: return "needs --registry";
        case Coverage::NeedsCatalog: return "needs --catalogs (pattern without)";
        case Coverage::NotOffline: return "not offline";
    }
    return "";
}

const char* MatrixName(Matrix matrix) {
    switch (matrix) {
        case Matrix::General: return "general";
        case Matrix::Cfdi40: return "CFDI 4.0";
        case Matrix::Pagos20: return "Pagos 2.0";
    }
    return "";
}

// A table cell: no line breaks, and a '|' would end the cell.
std::string Cell(const std::string& text) {
    std::string cell;
    // "a|b" becomes "a\|b", and a "\r\n" pair becomes two spaces.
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

}  // namespace

std::vector<RuleCoverage> AllRuleCoverage() {
    std::vector<RuleCoverage> all = GeneralCoverage();
    // A family left out of this list has its rules shown as "not declared".
    for (auto family : {Cfdi40HeaderCoverage, Cfdi40ConceptsCoverage, Pagos20Coverage}) {
        std::vector<RuleCoverage> declared = family();
        all.insert(all.end(), declared.begin(), declared.end());
    }
    return all;
}

std::string CoverageTable() {
    std::map<std::string, RuleCoverage> by_code;
    // emplace keeps the first entry for a code, so when two declarations share one, the earlier
    // wins, with the general ones ahead of the families.
    for (const RuleCoverage& coverage : AllRuleCoverage()) by_code.emplace(coverage.code, coverage);
    std::string table =
        "| code | matrix | node | attribute | coverage | note |\n"
        "|---|---|---|---|---|---|\n";
    for (const RuleRow& rule : AllRules()) {
        const auto found = by_code.find(rule.code);
        const std::string coverage =
            found == by_code.end() ? "not declared" : CoverageName(found->second.coverage);
        const std::string note =
            found == by_code.end() ? "no rule checks it yet" : found->second.note;
        table += "| " + rule.code + " | " + MatrixName(rule.matrix) + " | " + Cell(rule.node) +
                 " | " + Cell(rule.attribute) + " | " + coverage + " | " + Cell(note) + " |\n";
    }
    return table;
}

}  // namespace cfdi33::validation
