// How a command that fails says so: the message on stderr, and with --json
// one object on stdout, so a script reading stdout gets an answer for every
// outcome:
//   {"kind":"failure","command":"rfc","result":"failed","exit_code":4,
//    "error":"...","details":[...], ...}
// followed by the failure's own fields (for a service call: status,
// status_name and message, or result_type and errors). A service that cannot
// be reached before anything is sent is of the kind "probe_failure".
// Not an error type: it prints a CliFailure (or its parts) once a command ends.
#ifndef CFDI33_TOOLS_CLI_FAILUREREPORT_H
#define CFDI33_TOOLS_CLI_FAILUREREPORT_H

#include "cli/failures/CliFailure.h"
#include "cli/output/Record.h"

#include <ostream>
#include <string>

namespace cfdi33::cli {

Record FailureRecord(const std::string& operation, ExitCode code, const std::string& message,
                     const Record& fields = {}, const std::string& kind = "failure");

// With json, the record goes to out; the plain line goes to err unless err
// is out (a JSON stream on stderr holds the record alone).
void ReportFailure(std::ostream& out, std::ostream& err, bool json, const std::string& operation,
                   ExitCode code, const std::string& message, const Record& fields = {},
                   const std::string& kind = "failure");

inline void ReportFailure(std::ostream& out, std::ostream& err, bool json,
                          const std::string& operation, const CliFailure& failure) {
    ReportFailure(out, err, json, operation, failure.Code(), failure.what(), failure.Fields(),
                  failure.Kind());
}

}  // namespace cfdi33::cli

#endif
