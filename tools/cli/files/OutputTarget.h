// Where a document written to a path really goes. Every writer of the tool
// (-o FILE, the files of an --out folder) asks here first, so that one rule
// decides what may be replaced:
// - "-" is standard output;
// - a symbolic link is followed to the file it names: that file is replaced
//   (a temporary beside it, renamed over it) and the link stays a link;
// - a device, FIFO or socket (/dev/null, /dev/stdout, a named pipe) is
//   written as it is, never renamed over: a rename would put a plain file in
//   its place;
// - what cannot be written safely (a folder, a link to a file whose folder is
//   missing) is refused.
#ifndef CFDI33_TOOLS_CLI_OUTPUTTARGET_H
#define CFDI33_TOOLS_CLI_OUTPUTTARGET_H

#include "cli/failures/ExitCode.h"

#include <string>

namespace cfdi33::cli {

struct OutputTarget {
    enum class Kind {
        StandardOutput,
        File,     // path: the regular file to replace or create, links followed
        Special,  // path: as given; opened and written, never replaced
    };
    Kind kind = Kind::File;
    std::string path;
};

// Raises CliFailure with refusal_code when path cannot be written safely,
// naming path and why.
OutputTarget ResolveOutputTarget(const std::string& path, ExitCode refusal_code = kExitLocalError);

// For the checks a command makes before any work: the same rule, refused as
// a usage error.
inline void RequireWritableOutput(const std::string& path) {
    ResolveOutputTarget(path, kExitUsage);
}

}  // namespace cfdi33::cli

#endif
