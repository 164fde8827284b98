#include "cli/output/CharsetStreambuf.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace cfdi33::cli {

CharsetStreambuf::CharsetStreambuf(std::streambuf& target, const std::string& charset)
    : target_(target), converter_(iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8")) {
    // iconv_open says it failed with (iconv_t)-1.
    if (reinterpret_cast<std::intptr_t>(converter_) == -1)
        throw std::runtime_error("no conversion from UTF-8 to " + charset);
}

CharsetStreambuf::~CharsetStreambuf() {
    Convert(true);
    target_.pubsync();
    iconv_close(converter_);
}

CharsetStreambuf::int_type CharsetStreambuf::overflow(int_type c) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // An eof argument carries no character to store; not_eof gives a value that reads as success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n' && !Convert(false)) return traits_type::eof();
    return c;
}

std::streamsize CharsetStreambuf::xsputn(const char* text, std::streamsize size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_.append(text, static_cast<size_t>(size));
    return Convert(false) ? size : 0;
}

int CharsetStreambuf::sync() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return Convert(true) && target_.pubsync() == 0 ? 0 : -1;
}

bool CharsetStreambuf::Convert(bool everything) {
    // Without a newline rfind gives npos, and npos + 1 wraps to 0. With "ab\ncd" end is 3: "ab\n"
    // goes out and "cd" waits.
    const size_t end = everything ? pending_.size() : pending_.rfind('\n') + 1;
    if (end == 0 || end > pending_.size()) return true;  // no newline yet
    char* in = pending_.data();
    size_t in_left = end;
    std::string out;
    char buffer[1024];
    while (in_left > 0) {
        char* to = buffer;
        size_t to_left = sizeof buffer;
        const size_t result = iconv(converter_, &in, &in_left, &to, &to_left);
        out.append(buffer, sizeof buffer - to_left);
        // On E2BIG the buffer is full, and iconv has already moved in and in_left past what it
        // converted, so the next round goes on from there.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // Not UTF-8 (EILSEQ), or cut short at the end (EINVAL): the byte as
        // it is.
        out.push_back(*in);
        ++in;
        --in_left;
    }
    pending_.erase(0, end);
    const auto size = static_cast<std::streamsize>(out.size());
    return target_.sputn(out.data(), size) == size;
}

}  // namespace cfdi33::cli
