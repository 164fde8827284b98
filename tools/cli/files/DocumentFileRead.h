// The documents seal, stamp, validate and verify read: refused above the
// size the document model reads before any of it is held, so a batch of N
// jobs holds at most N such documents and what each job builds from one.
#ifndef CFDI33_TOOLS_CLI_DOCUMENTFILEREAD_H
#define CFDI33_TOOLS_CLI_DOCUMENTFILEREAD_H

#include <string>

namespace cfdi33::cli {

// Raises CliFailure (local error) for a file that cannot be read or holds
// more than document::kMaxDocumentBytes. "-" reads standard input.
std::string ReadDocumentFile(const std::string& path);

}  // namespace cfdi33::cli

#endif
