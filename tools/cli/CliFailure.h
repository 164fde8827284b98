// The one error the subcommands raise: a readable message, the exit code it
// ends the process with, and fields that the JSON form of the failure carries
// besides the message (ReportFailure).
#ifndef CFDI33_TOOLS_CLI_CLIFAILURE_H
#define CFDI33_TOOLS_CLI_CLIFAILURE_H

#include "ExitCode.h"
#include "Record.h"

#include <stdexcept>
#include <string>

namespace cfdi33::cli {

class CliFailure : public std::runtime_error {
public:
    CliFailure(ExitCode code, const std::string& message, Record fields = {});
    ExitCode Code() const { return code_; }
    const Record& Fields() const { return fields_; }

private:
    ExitCode code_;
    Record fields_;
};

}  // namespace cfdi33::cli

#endif
