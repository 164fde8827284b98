// Whole-file reads and writes. A written file appears complete or not at all,
// so an interrupted batch never leaves a half document that looks stamped.
#ifndef CFDI33_CLI_FILEACCESS_H
#define CFDI33_CLI_FILEACCESS_H

#include <string>

namespace cfdi33cli {

// Raises CliFailure (local error) naming the file and the system's reason.
std::string ReadWholeFile(const std::string& path);

// Writes to a temporary file in the same folder and renames it over path.
void WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace cfdi33cli

#endif
