// Whole-file reads and writes. A written file appears complete or not at all,
// so an interrupted batch never leaves a half document that looks stamped.
#ifndef CFDI33_TOOLS_CLI_FILEACCESS_H
#define CFDI33_TOOLS_CLI_FILEACCESS_H

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace cfdi33::cli {

// Raises CliFailure (local error) naming the file and the system's reason.
// "-" reads standard input.
std::string ReadWholeFile(const std::string& path);
// The same, but nothing is kept past limit bytes: null for a file that holds
// more (its size is looked at before anything is read).
std::optional<std::string> ReadFileAtMost(const std::string& path, size_t limit);

// Writes a document where path says (OutputTarget): "-" is standard output;
// a file, or the file a link names, is replaced by a temporary file in its
// folder, flushed to the disk and renamed over it, then the folder is
// flushed, so that after a crash the file is either the old one or the whole
// new one; a device, FIFO or socket is written as it is. Raises CliFailure
// (local error) naming path and the reason.
void WriteFileAtomically(const std::string& path, const std::string& content);

// The first half of the replacement: content in a new temporary file beside
// file, a regular file's path (links already followed), flushed to the disk
// when asked; its name is returned.
std::string WriteTemporaryFile(const std::string& file, const std::string& content,
                               bool flush_to_disk);

// The writer of every command's -o: WriteFileAtomically.
void WriteOutput(const std::string& path, const std::string& content);

// Where a command's report goes when its document is written to output:
// stderr when that is standard output ("-", /dev/stdout), so that stdout
// holds the document alone; stdout otherwise.
std::ostream& ReportStreamFor(const std::string& output);

// Whether the JSON records of a --json run go to stderr (its document is
// standard output): stderr is then the JSON stream, and no line for people
// may go there.
bool JsonTakesStderr(bool json, const std::string& output);

// Whether name is one of WriteFileAtomically's temporary files whose writer
// (the process named in it) no longer runs.
bool IsAbandonedTemporaryFile(const std::string& name);

}  // namespace cfdi33::cli

#endif
