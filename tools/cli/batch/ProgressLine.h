// The batch progress line: done/total, rate and time left, redrawn in place on
// a terminal and silent anywhere else (a terminal whose TERM is "dumb"
// included: it cannot redraw).
#ifndef CFDI33_TOOLS_CLI_PROGRESSLINE_H
#define CFDI33_TOOLS_CLI_PROGRESSLINE_H

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace cfdi33::cli {

// "37/200  12.5/s  0:13 left"; the rate and time left are left out until the
// first item is done.
std::string FormatProgress(size_t done, size_t total, double elapsed_seconds);

class ProgressLine {
public:
    // Draws only when the stream redraws lines (RedrawsLines).
    ProgressLine(std::FILE* stream, size_t total);

    void Update(size_t done);
    void Clear();  // before other output, and at the end

private:
    std::FILE* stream_;
    bool enabled_;
    size_t total_;
    std::chrono::steady_clock::time_point start_;
    bool drawn_ = false;
};

}  // namespace cfdi33::cli

#endif
