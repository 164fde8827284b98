// A seal module error as the tool reports it: certificate and key problems
// end with the CSD exit code, everything else as a local error.
#ifndef CFDI33_TOOLS_CLI_SEALFAILURE_H
#define CFDI33_TOOLS_CLI_SEALFAILURE_H

#include "CliFailure.h"

#include "SealError.h"

#include <string>

namespace cfdi33::cli {

CliFailure SealFailure(const std::string& file, const cfdi33::seal::SealError& error);

}  // namespace cfdi33::cli

#endif
