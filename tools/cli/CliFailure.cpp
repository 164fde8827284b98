/*
 * Passes the message to std::runtime_error and keeps the exit code beside it.
 */
#include "CliFailure.h"

namespace cfdi33cli {

CliFailure::CliFailure(ExitCode code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

}  // namespace cfdi33cli
