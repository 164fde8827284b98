/*
 * Builds the JSON record of a failed command and prints the record, the plain message or both,
 * depending on the json flag and on whether the two streams are the same object.
 */
#include "cli/failures/FailureReport.h"

#include "cli/failures/ErrorFields.h"
#include "cli/output/RecordPrinter.h"

namespace cfdi33::cli {

Record FailureRecord(const std::string& operation, ExitCode code, const std::string& message,
                     const Record& fields, const std::string& kind) {
    Record record{{"kind", kind},
                  {"command", operation},
                  {"result", "failed"},
                  {"exit_code", static_cast<int>(code)}};
    AddErrorFields(record, message);
    record.insert(record.end(), fields.begin(), fields.end());
    return record;
}

void ReportFailure(std::ostream& out, std::ostream& err, bool json, const std::string& operation,
                   ExitCode code, const std::string& message, const Record& fields,
                   const std::string& kind) {
    if (json) out << ToJson(FailureRecord(operation, code, message, fields, kind)) << '\n';
    // Flushed without json too, so that what the command printed earlier appears before the error
    // line when both streams share a terminal.
    out.flush();
    // On a JSON stream that is stderr the record says it all.
    if (!(json && &out == &err)) err << "cfdi33: " << message << '\n';
}

}  // namespace cfdi33::cli
