// A validation report as the tool prints it: the findings in the order a
// stamping service checks (code, message, node, attribute, expected, found),
// the rules not checked and the notes, as JSON fields or readable lines; and
// the refusal seal and stamp report for a document that would be refused.
#ifndef CFDI33_TOOLS_CLI_VALIDATIONRECORD_H
#define CFDI33_TOOLS_CLI_VALIDATIONRECORD_H

#include "cli/output/Record.h"

#include "validation/findings/Finding.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace cfdi33::cli {

// "type", "valid", "findings", "not_checked", "notes".
void AddReportFields(Record& record, const validation::ValidationReport& report);

// How much of a report the text shows under the document's line.
enum class ReportDetail {
    Findings,  // --quiet: the findings alone
    Summary,   // the findings, one line for what was not checked, the other notes
    Every,     // --verbose: every rule not checked and every note, a line each
};

// The findings, then what was not checked and the notes as detail asks, one
// item a line, indented under the document's line.
std::string ReportLines(const validation::ValidationReport& report,
                        ReportDetail detail = ReportDetail::Every);

// "refused by the rules: CFDI40108 <message> (<node>/@SubTotal: expected ...,
// found ...)", and how many more findings there are, with the command that
// lists them when one is given.
std::string RefusalMessage(const validation::ValidationReport& report,
                           const std::string& listing_command = "");

// A document that validation refused, carried out of the code that seals or
// stamps it to the batch's report.
class ValidationRefused : public std::runtime_error {
public:
    explicit ValidationRefused(validation::ValidationReport report)
        : std::runtime_error(RefusalMessage(report)), report_(std::move(report)) {}
    const validation::ValidationReport& Report() const { return report_; }

private:
    validation::ValidationReport report_;
};

}  // namespace cfdi33::cli

#endif
