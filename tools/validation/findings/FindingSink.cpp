/*
 * Collects refusals, undecided rules and notes while the rules run, then hands them over as one
 * report. Refusals and undecided rules are looked up in the rule book, both when they are added
 * and when they are sorted, so a code the book lacks throws std::logic_error at the call that
 * reports it.
 */
#include "validation/findings/FindingSink.h"

#include "validation/findings/RuleBook.h"

#include <algorithm>

namespace cfdi33::validation {

void FindingSink::Refuse(std::string_view code, std::string node, std::string attribute,
                         std::string expected, std::string found) {
    const RuleRow& rule = RuleFor(code);
    findings_.push_back(Finding{rule.code, rule.message, std::move(node), std::move(attribute),
                                std::move(expected), std::move(found)});
}

// The first reason given for a code is the one kept.
void FindingSink::NotChecked(std::string_view code, std::string reason) {
    const RuleRow& rule = RuleFor(code);
    for (const UncheckedRule& unchecked : unchecked_)
        if (unchecked.code == rule.code) return;
    unchecked_.push_back(UncheckedRule{rule.code, std::move(reason)});
}

void FindingSink::Note(std::string note) {
    // Rules run per node; a note about the document is worth saying once.
    if (std::find(notes_.begin(), notes_.end(), note) == notes_.end())
        notes_.push_back(std::move(note));
}

ValidationReport FindingSink::TakeReport(std::string kind) && {
    auto by_order = [](const auto& a, const auto& b) {
        return RuleFor(a.code).order < RuleFor(b.code).order;
    };
    // Equal codes keep the order they were added in, so a stable sort is needed here.
    std::stable_sort(findings_.begin(), findings_.end(), by_order);
    std::stable_sort(unchecked_.begin(), unchecked_.end(), by_order);
    return ValidationReport{std::move(kind), std::move(findings_), std::move(unchecked_),
                            std::move(notes_), std::nullopt};
}

}  // namespace cfdi33::validation
