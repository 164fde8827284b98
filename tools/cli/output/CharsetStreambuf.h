// A stream buffer that takes UTF-8 and hands the text on to another buffer
// in another character set (ISO-8859-1 for a Latin-1 locale), so the tool's
// messages and reports read right on a terminal that is not UTF-8. A
// character the set lacks is transliterated or becomes '?'; a byte that is
// not UTF-8 (a file name typed in the locale's own set) is passed on as it
// is.
#ifndef CFDI33_TOOLS_CLI_CHARSETSTREAMBUF_H
#define CFDI33_TOOLS_CLI_CHARSETSTREAMBUF_H

#include <iconv.h>

#include <mutex>
#include <streambuf>
#include <string>

namespace cfdi33::cli {

class CharsetStreambuf : public std::streambuf {
public:
    // Raises std::runtime_error when iconv knows no such set.
    CharsetStreambuf(std::streambuf& target, const std::string& charset);
    ~CharsetStreambuf() override;
    CharsetStreambuf(const CharsetStreambuf&) = delete;
    CharsetStreambuf& operator=(const CharsetStreambuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

private:
    // Converts pending_ up to its last newline, or all of it with everything;
    // the rest waits, so a character split over two writes is kept whole.
    bool Convert(bool everything);

    std::streambuf& target_;
    iconv_t converter_;
    std::string pending_;
    // The standard streams may be written from several threads at once
    // without a race; in their place this buffer keeps that promise.
    std::mutex mutex_;
};

}  // namespace cfdi33::cli

#endif
