/*
 * Parses the embedded tables once, on first use, into a single list whose indexes double as the
 * checking order, and finds rows in it by code. A malformed table or a repeated code throws
 * std::logic_error on that first use. The rows live until the program ends, so references to them
 * may be kept.
 */
#include "validation/findings/RuleBook.h"

#include "validation/findings/EmbeddedRules.h"
#include "validation/findings/RuleTables.h"

#include <map>
#include <stdexcept>

namespace cfdi33::validation {
namespace {

// Empty fields are kept, which the column count relies on: "a\t\tb" gives three fields, and a line
// ending in a tab gives a last empty one.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const auto end = line.find(separator, start);
        fields.push_back(
            line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// code node attribute condition message needs sources agreement sat_validation_text
void AppendTable(const char* matrix, std::string_view text, const char* name,
                 std::vector<RuleRow>& rules) {
    const std::vector<std::string> lines = Split(std::string(text), '\n');
    // Starts at 1 to skip the header row; the error below adds 1 so that it counts lines from 1.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 9)
            throw std::logic_error(std::string(name) + " line " + std::to_string(i + 1) + ": " +
                                   std::to_string(fields.size()) + " columns, 9 expected");
        // Columns 6 (sources) and 8 (sat_validation_text) are dropped. The order of 0 is
        // provisional until LoadRules numbers the whole list.
        rules.push_back(RuleRow{matrix, fields[0], fields[1], fields[2], fields[3], fields[4],
                                fields[5], fields[7], 0});
    }
}

std::vector<RuleRow> LoadRules() {
    // Each table is in its matrix's own order, which is the order a provider
    // checks (CFDI40222 and the ten-character CFDI1402xx rows after
    // CFDI40221, CFDI40999 last); the tables in the matrix list's order.
    std::vector<RuleRow> rules;
    for (const RuleTable& table : kRuleTables)
        AppendTable(table.matrix, EmbeddedRuleTable(table.file), table.file, rules);
    // RuleFor uses this number as an index into the list, so the rows must not be reordered or
    // removed afterwards.
    for (size_t i = 0; i < rules.size(); ++i) rules[i].order = i;
    return rules;
}

std::map<std::string, size_t, std::less<>> IndexByCode(const std::vector<RuleRow>& rules) {
    std::map<std::string, size_t, std::less<>> index;
    for (const RuleRow& rule : rules)
        if (!index.emplace(rule.code, rule.order).second)
            throw std::logic_error("rule " + rule.code + " listed twice");
    return index;
}

}  // namespace

const std::vector<RuleRow>& AllRules() {
    static const std::vector<RuleRow> rules = LoadRules();
    return rules;
}

const RuleRow& RuleFor(std::string_view code) {
    static const auto index = IndexByCode(AllRules());
    const auto found = index.find(code);
    if (found == index.end())
        throw std::logic_error("no rule " + std::string(code) + " in the rule book");
    return AllRules()[found->second];
}

}  // namespace cfdi33::validation
