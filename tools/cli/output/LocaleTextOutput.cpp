#include "cli/output/LocaleTextOutput.h"

#include <iostream>
#include <stdexcept>

namespace cfdi33::cli {

LocaleTextOutput::LocaleTextOutput(const std::string& charset) {
    if (charset.empty()) return;
    try {
        // Both converters are built before either stream is touched, so a failure leaves out_ null
        // and the destructor has nothing to undo.
        out_converter_ = std::make_unique<CharsetStreambuf>(*std::cout.rdbuf(), charset);
        err_converter_ = std::make_unique<CharsetStreambuf>(*std::cerr.rdbuf(), charset);
    } catch (const std::runtime_error&) {
        // A set iconv does not know: the output stays UTF-8, rather than none.
        out_converter_.reset();
        return;
    }
    out_ = std::cout.rdbuf(out_converter_.get());
    err_ = std::cerr.rdbuf(err_converter_.get());
}

LocaleTextOutput::~LocaleTextOutput() {
    if (out_ == nullptr) return;
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
}

}  // namespace cfdi33::cli
