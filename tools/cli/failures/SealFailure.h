// A seal module error as the tool reports it: certificate and key problems
// end with the CSD exit code, everything else as a local error.
// Not an error type of its own: it builds the CliFailure for a seal module error.
#ifndef CFDI33_TOOLS_CLI_SEALFAILURE_H
#define CFDI33_TOOLS_CLI_SEALFAILURE_H

#include "cli/failures/CliFailure.h"

#include "seal/shared/SealError.h"

#include <string>

namespace cfdi33::cli {

CliFailure SealFailure(const std::string& file, const cfdi33::seal::SealError& error);

// A CSD file that the seal module cannot open, e.g. "the private key
// my.key cannot be opened: wrong password, or not a PKCS#8 key".
CliFailure CsdFileFailure(const std::string& role, const std::string& file,
                          const cfdi33::seal::SealError& error);

}  // namespace cfdi33::cli

#endif
