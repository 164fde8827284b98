// Reading a file that has a role on the command line (the token file, the
// certificate): a failure says which role the file has, names it and tells
// what was wrong, with the exit code the role calls for.
#ifndef CFDI33_TOOLS_CLI_NAMEDFILEREAD_H
#define CFDI33_TOOLS_CLI_NAMEDFILEREAD_H

#include "cli/failures/ExitCode.h"

#include <string>

namespace cfdi33::cli {

// The whole file. Raises CliFailure with code, e.g. "cannot read the token
// file nothere: No such file or directory" for what = "the token file".
std::string ReadNamedFile(const std::string& path, const std::string& what, ExitCode code);

}  // namespace cfdi33::cli

#endif
