// Whether a stream is a terminal the tool may redraw a line on. A file or a
// pipe must never receive "\r\033[K"; a terminal whose TERM is "dumb" (an
// editor's shell buffer, a CI log viewer) shows it as garbage.
#ifndef CFDI33_TOOLS_CLI_TERMINALLINE_H
#define CFDI33_TOOLS_CLI_TERMINALLINE_H

#include <cstdio>

namespace cfdi33::cli {

bool IsTerminal(std::FILE* stream);

// A terminal that is not "dumb".
bool RedrawsLines(std::FILE* stream);

// "\r\033[K" (back to the start of the line, erase it) where the stream
// redraws lines, else nothing.
const char* LineEraser(std::FILE* stream);

}  // namespace cfdi33::cli

#endif
