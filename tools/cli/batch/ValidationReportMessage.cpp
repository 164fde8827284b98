/*
 * Flattens a report into a message and rebuilds it, list by list, each list preceded by its size.
 * The two functions must change together: a field added, dropped or moved in only one of them
 * shifts everything read after it.
 */
#include "cli/batch/ValidationReportMessage.h"

#include <stdexcept>

namespace cfdi33::cli {

void WriteReport(MessageWriter& message, const validation::ValidationReport& report) {
    // The kind as its position plus one; 0 for none.
    message.Text(report.kind)
        .Count(report.document_kind ? static_cast<size_t>(*report.document_kind) + 1 : 0)
        .Count(report.findings.size());
    for (const auto& f : report.findings)
        message.Text(f.code)
            .Text(f.message)
            .Text(f.node)
            .Text(f.attribute)
            .Text(f.expected)
            .Text(f.found);
    message.Count(report.unchecked.size());
    for (const auto& rule : report.unchecked) message.Text(rule.code).Text(rule.reason);
    message.Count(report.notes.size());
    for (const auto& note : report.notes) message.Text(note);
}

validation::ValidationReport ReadReport(MessageReader& message) {
    validation::ValidationReport report;
    report.kind = message.Text();
    // Undoes the shift by one: the first kind, position 0, travels as 1 and comes back as 0. A
    // value equal to kDocumentKindCount is the last valid one, so only larger values are refused
    // before the cast.
    if (const size_t kind = message.Count(); kind > 0) {
        if (kind > document::kDocumentKindCount)
            throw std::runtime_error("a validation report of an unknown document kind");
        report.document_kind = static_cast<document::DocumentKind>(kind - 1);
    }
    report.findings.resize(message.Count());
    // One statement per field keeps the reads in the order they were written.
    for (auto& f : report.findings) {
        f.code = message.Text();
        f.message = message.Text();
        f.node = message.Text();
        f.attribute = message.Text();
        f.expected = message.Text();
        f.found = message.Text();
    }
    report.unchecked.resize(message.Count());
    for (auto& rule : report.unchecked) {
        rule.code = message.Text();
        rule.reason = message.Text();
    }
    report.notes.resize(message.Count());
    for (auto& note : report.notes) note = message.Text();
    return report;
}

}  // namespace cfdi33::cli
