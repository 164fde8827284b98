/*
 * Formats the counts and the time elapsed since construction, and redraws them over the same
 * terminal line.
 */
#include "cli/batch/ProgressLine.h"

#include "cli/output/TerminalLine.h"

#include <cmath>

namespace cfdi33::cli {

std::string FormatProgress(size_t done, size_t total, double elapsed_seconds) {
    std::string line = std::to_string(done) + "/" + std::to_string(total);
    // Keeps both divisions below away from zero.
    if (done == 0 || elapsed_seconds <= 0) return line;
    const double rate = static_cast<double>(done) / elapsed_seconds;
    char text[64];
    std::snprintf(text, sizeof text, "  %.1f/s", rate);
    line += text;
    const long left = std::lround(static_cast<double>(total - done) / rate);
    // Minutes are not split into hours: 3700 seconds left reads "61:40".
    std::snprintf(text, sizeof text, "  %ld:%02ld left", left / 60, left % 60);
    line += text;
    return line;
}

ProgressLine::ProgressLine(std::FILE* stream, size_t total)
    : stream_(stream),
      enabled_(RedrawsLines(stream)),
      total_(total),
      start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Update(size_t done) {
    if (!enabled_) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    // Returns to column one and erases the old text, so a shorter line leaves no remains; with no
    // newline, the flush is what shows it.
    std::fprintf(stream_, "\r\033[K%s", FormatProgress(done, total_, elapsed.count()).c_str());
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressLine::Clear() {
    if (!enabled_ || !drawn_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace cfdi33::cli
