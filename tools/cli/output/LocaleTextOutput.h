// While it lives, what the tool prints on std::cout and std::cerr is
// converted from UTF-8 to the user's character set. JSON is UTF-8 by
// definition, so with --json nothing is converted; a document written to
// standard output bypasses the streams (WriteOutput) and keeps its bytes.
#ifndef CFDI33_TOOLS_CLI_LOCALETEXTOUTPUT_H
#define CFDI33_TOOLS_CLI_LOCALETEXTOUTPUT_H

#include "cli/output/CharsetStreambuf.h"

#include <memory>
#include <streambuf>
#include <string>

namespace cfdi33::cli {

class LocaleTextOutput {
public:
    // charset as SelectUtf8Locale returns it; empty: nothing to convert.
    explicit LocaleTextOutput(const std::string& charset);
    ~LocaleTextOutput();
    LocaleTextOutput(const LocaleTextOutput&) = delete;
    LocaleTextOutput& operator=(const LocaleTextOutput&) = delete;

private:
    std::streambuf* out_ = nullptr;  // the streams' own buffers, put back at the end
    std::streambuf* err_ = nullptr;
    std::unique_ptr<CharsetStreambuf> out_converter_;
    std::unique_ptr<CharsetStreambuf> err_converter_;
};

}  // namespace cfdi33::cli

#endif
