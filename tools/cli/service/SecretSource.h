// Secrets (token, key password, proxy password) come from a file or an
// environment variable, never from the command line, so they stay out of the
// process list and the shell history.
#ifndef CFDI33_TOOLS_CLI_SECRETSOURCE_H
#define CFDI33_TOOLS_CLI_SECRETSOURCE_H

#include "cli/failures/ExitCode.h"

#include <optional>
#include <string>

namespace cfdi33::cli {

// The file's first line without its line ending. Raises CliFailure with
// unreadable when the file cannot be read, naming it as what.
std::string ReadSecretFile(const std::string& path, const std::string& what = "the secret file",
                           ExitCode unreadable = kExitLocalError);

// The file when a path is given, else the environment variable; nothing when
// neither is set. A file that cannot be read (exit code unreadable), or
// whose first line is empty (usage), raises CliFailure naming it as what
// (e.g. "cannot read the token file nothere: No such file or directory").
std::optional<std::string> FindSecret(const std::string& file_path, const char* environment_name,
                                      const std::string& what = "the secret file",
                                      ExitCode unreadable = kExitLocalError);

}  // namespace cfdi33::cli

#endif
