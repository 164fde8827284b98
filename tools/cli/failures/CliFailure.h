// The one error the subcommands raise: a readable message, the exit code it
// ends the process with, and fields that the JSON form of the failure carries
// besides the message (ReportFailure).
// Of the failure files this is the only error type; the rest make or print one.
#ifndef CFDI33_TOOLS_CLI_CLIFAILURE_H
#define CFDI33_TOOLS_CLI_CLIFAILURE_H

#include "cli/failures/ExitCode.h"
#include "cli/output/Record.h"

#include <stdexcept>
#include <string>

namespace cfdi33::cli {

class CliFailure : public std::runtime_error {
public:
    // kind: of the JSON object that reports it (FailureReport).
    CliFailure(ExitCode code, const std::string& message, Record fields = {},
               std::string kind = "failure");
    ExitCode Code() const { return code_; }
    const Record& Fields() const { return fields_; }
    const std::string& Kind() const { return kind_; }

private:
    ExitCode code_;
    Record fields_;
    std::string kind_;
};

}  // namespace cfdi33::cli

#endif
