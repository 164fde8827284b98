#include "cli/output/UncheckedSummary.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace cfdi33::cli {
namespace {

// The first option a text names ("--registry"), or empty.
std::string NamedOption(const std::string& text) {
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-'))
            ++end;
        if (end > at + 2) return text.substr(at, end - at);
    }
    return {};
}

// What would check a rule, as the words after "need(s)": the option its
// reason names, else what the reason says it needs; empty when it says
// neither.
std::string WhatChecks(const std::string& reason) {
    std::string option = NamedOption(reason);
    if (!option.empty()) return option;
    constexpr std::string_view kNeeds = "needs ";
    const auto needs = reason.find(kNeeds);
    return needs == std::string::npos ? std::string() : reason.substr(needs + kNeeds.size());
}

// Groups in the order they first come: what checks them (or, when nothing
// would, the reason itself) and how many.
struct Group {
    std::string what;
    bool needs = true;  // "need what"; false: "because what"
    size_t count = 0;
};

void Count(std::vector<Group>& groups, const std::string& reason) {
    std::string what = WhatChecks(reason);
    const bool needs = !what.empty();
    if (!needs) what = reason;
    for (Group& group : groups)
        if (group.what == what && group.needs == needs) {
            ++group.count;
            return;
        }
    groups.push_back({std::move(what), needs, 1});
}

// "9 codes need --registry, 2 need ..., 1 because ...": the largest groups
// first, those of a size in the order they came.
std::string Phrase(std::vector<Group> groups, const char* noun) {
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.count > b.count; });
    std::string text;
    for (const Group& group : groups) {
        const bool first = text.empty();
        if (!first) text += ", ";
        text += std::to_string(group.count);
        if (first) text += std::string(" ") + noun + (group.count == 1 ? "" : "s");
        if (group.needs)
            text += (group.count == 1 ? " needs " : " need ") + group.what;
        else
            text += " because " + group.what;
    }
    return text;
}

}  // namespace

std::string UncheckedSummaryLine(const validation::ValidationReport& report) {
    std::vector<Group> rules;
    for (const auto& rule : report.unchecked) Count(rules, rule.reason);
    std::vector<Group> partial;
    for (const auto& note : report.notes) {
        const std::string option = NamedOption(note);
        if (option.empty()) continue;
        bool counted = false;
        for (Group& group : partial)
            if (group.what == option) counted = (++group.count, true);
        if (!counted) partial.push_back({option, true, 1});
    }
    std::string line;
    if (!rules.empty()) line = "not checked: " + Phrase(rules, "code");
    if (!partial.empty())
        line += (line.empty() ? "" : "; ") + std::string("checked in part: ") +
                Phrase(partial, "check");
    return line;
}

std::vector<std::string> NotesOutsideSummary(const validation::ValidationReport& report) {
    std::vector<std::string> notes;
    for (const auto& note : report.notes)
        if (NamedOption(note).empty()) notes.push_back(note);
    return notes;
}

}  // namespace cfdi33::cli
