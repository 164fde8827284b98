// The process exit codes; scripts rely on them, the README lists them.
// Only the numbers: a CliFailure carries one, main returns it.
#ifndef CFDI33_TOOLS_CLI_EXITCODE_H
#define CFDI33_TOOLS_CLI_EXITCODE_H

namespace cfdi33::cli {

using ExitCode = int;

constexpr ExitCode kExitOk = 0;
constexpr ExitCode kExitLocalError =
    1;                              // a file cannot be read or written, a document is not usable
constexpr ExitCode kExitUsage = 2;  // bad or missing arguments, missing connection settings
constexpr ExitCode kExitServiceFail =
    3;  // the service answered with a result type other than SUCCESS
constexpr ExitCode kExitStatusError = 4;  // the library returned a status code other than 0
// certificate or key unreadable, wrong password, key mismatch, signing failed
constexpr ExitCode kExitCsdError = 5;
constexpr ExitCode kExitRefused =
    6;  // the service answered, and refused a document (its own status)
// the document breaks a rule the stamping service checks (validate, and seal
// and stamp before they sign or send)
constexpr ExitCode kExitInvalid = 7;
constexpr ExitCode kExitInterrupted =
    130;  // SIGINT or SIGTERM stopped a batch; running it again resumes

}  // namespace cfdi33::cli

#endif
