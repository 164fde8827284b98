#include "cli/output/ValidationRecord.h"

#include "cli/output/DocumentTypeWireName.h"
#include "cli/output/UncheckedSummary.h"

namespace cfdi33::cli {
namespace {

// The attribute's path, or the node's when the finding is about the node;
// a finding about the whole text (not XML) has neither.
std::string Location(const validation::Finding& finding) {
    if (finding.node.empty() && finding.attribute.empty()) return "the document";
    return finding.attribute.empty() ? finding.node : finding.node + "/@" + finding.attribute;
}

// "expected 1000.00, found 999.00"; an attribute the document lacks is
// found "absent".
std::string Comparison(const validation::Finding& finding) {
    // Stays empty when the finding has neither an expected nor a found value and concerns a node;
    // the callers then leave out the colon as well. With only a found value of 5 it reads "found
    // 5".
    std::string text;
    if (!finding.expected.empty()) text = "expected " + finding.expected;
    std::string found = finding.found;
    if (found.empty() && !finding.attribute.empty()) found = "absent";
    if (!found.empty()) text += (text.empty() ? "found " : ", found ") + found;
    return text;
}

}  // namespace

void AddReportFields(Record& record, const validation::ValidationReport& report) {
    std::vector<Record> findings;
    for (const auto& finding : report.findings)
        findings.push_back({{"code", finding.code},
                            {"message", finding.message},
                            {"node", finding.node},
                            {"attribute", TextOrNull(finding.attribute)},
                            {"expected", TextOrNull(finding.expected)},
                            {"found", TextOrNull(finding.found)}});
    std::vector<Record> unchecked;
    for (const auto& rule : report.unchecked)
        unchecked.push_back({{"code", rule.code}, {"reason", rule.reason}});
    record.emplace_back("type", TextOrNull(DocumentTypeWireName(report.document_kind)));
    record.emplace_back("valid", report.Passed());
    record.emplace_back("findings", std::move(findings));
    record.emplace_back("not_checked", std::move(unchecked));
    record.emplace_back("notes", Value::Strings(report.notes));
}

std::string ReportLines(const validation::ValidationReport& report, ReportDetail detail) {
    std::string text;
    for (const auto& finding : report.findings) {
        text += "\n  " + finding.code + "  " + finding.message + "\n      at " + Location(finding);
        const std::string comparison = Comparison(finding);
        if (!comparison.empty()) text += ": " + comparison;
    }
    if (detail == ReportDetail::Findings) return text;
    if (detail == ReportDetail::Summary) {
        const std::string unchecked = UncheckedSummaryLine(report);
        if (!unchecked.empty()) text += "\n  " + unchecked + " (--verbose lists them)";
        for (const auto& note : NotesOutsideSummary(report)) text += "\n  note: " + note;
        return text;
    }
    for (const auto& rule : report.unchecked)
        text += "\n  not checked  " + rule.code + ": " + rule.reason;
    for (const auto& note : report.notes) text += "\n  note: " + note;
    return text;
}

std::string RefusalMessage(const validation::ValidationReport& report,
                           const std::string& listing_command) {
    if (report.findings.empty()) return "refused by the rules";
    const validation::Finding& first = report.findings.front();
    std::string text =
        "refused by the rules: " + first.code + " " + first.message + " (" + Location(first);
    const std::string comparison = Comparison(first);
    if (!comparison.empty()) text += ": " + comparison;
    text += ")";
    if (report.findings.size() > 1)
        text += "; " + std::to_string(report.findings.size() - 1) + " more finding(s)" +
                (listing_command.empty() ? std::string()
                                         : ", every finding listed by: " + listing_command);
    return text;
}

}  // namespace cfdi33::cli
