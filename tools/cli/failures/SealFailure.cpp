/*
 * Turns a seal module error into a CliFailure that names the file, with the exit code taken from
 * the error's kind or fixed for CSD files.
 */
#include "cli/failures/SealFailure.h"

namespace cfdi33::cli {

CliFailure SealFailure(const std::string& file, const cfdi33::seal::SealError& error) {
    const ExitCode code = error.ErrorKind() == cfdi33::seal::SealError::Kind::Credentials
                              ? kExitCsdError
                              : kExitLocalError;
    return CliFailure(code, file + ": " + error.what());
}

CliFailure CsdFileFailure(const std::string& role, const std::string& file,
                          const cfdi33::seal::SealError& error) {
    // Joined by spaces alone: the error's text has to read on as the rest of the sentence.
    return CliFailure(kExitCsdError, role + " " + file + " " + error.what());
}

}  // namespace cfdi33::cli
