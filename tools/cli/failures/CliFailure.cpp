/*
 * Hands the message to std::runtime_error, so that what() returns it, and moves the record and
 * kind into the members.
 */
#include "cli/failures/CliFailure.h"

namespace cfdi33::cli {

CliFailure::CliFailure(ExitCode code, const std::string& message, Record fields, std::string kind)
    : std::runtime_error(message),
      code_(code),
      fields_(std::move(fields)),
      kind_(std::move(kind)) {}

}  // namespace cfdi33::cli
