// Whole-file reads and writes. A written file appears complete or not at all,
// so an interrupted batch never leaves a half document that looks stamped.
#ifndef CFDI33_TOOLS_CLI_FILEACCESS_H
#define CFDI33_TOOLS_CLI_FILEACCESS_H

#include <string>

namespace cfdi33::cli {

// Raises CliFailure (local error) naming the file and the system's reason.
// "-" reads standard input.
std::string ReadWholeFile(const std::string& path);

// Writes to a temporary file in the same folder, flushes it to the disk and
// renames it over path, then flushes the folder, so that after a crash the
// file is either the old one or the whole new one.
void WriteFileAtomically(const std::string& path, const std::string& content);

// The first half of WriteFileAtomically: content in a new temporary file
// beside path (flushed to the disk when asked), whose name is returned.
std::string WriteTemporaryFile(const std::string& path, const std::string& content,
                               bool flush_to_disk);

// WriteFileAtomically, or standard output for "-".
void WriteOutput(const std::string& path, const std::string& content);

// Whether name is one of WriteFileAtomically's temporary files whose writer
// (the process named in it) no longer runs.
bool IsAbandonedTemporaryFile(const std::string& name);

}  // namespace cfdi33::cli

#endif
