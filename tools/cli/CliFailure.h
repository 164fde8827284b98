// The one error the subcommands raise: a readable message and the exit code
// it ends the process with.
#ifndef CFDI33_CLI_CLIFAILURE_H
#define CFDI33_CLI_CLIFAILURE_H

#include "ExitCode.h"

#include <stdexcept>
#include <string>

namespace cfdi33cli {

class CliFailure : public std::runtime_error {
public:
    CliFailure(ExitCode code, const std::string& message);
    ExitCode Code() const { return code_; }

private:
    ExitCode code_;
};

}  // namespace cfdi33cli

#endif
