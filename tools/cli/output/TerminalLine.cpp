#include "cli/output/TerminalLine.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace cfdi33::cli {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool RedrawsLines(std::FILE* stream) {
    if (!IsTerminal(stream)) return false;
    const char* term = std::getenv("TERM");
    // An unset TERM counts as able to redraw; only "dumb" rules a terminal out.
    return term == nullptr || std::strcmp(term, "dumb") != 0;
}

const char* LineEraser(std::FILE* stream) { return RedrawsLines(stream) ? "\r\033[K" : ""; }

}  // namespace cfdi33::cli
