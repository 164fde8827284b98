#include "platform/HostEncoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace CFDI33::Platform {
namespace {

bool NamesUtf8(const std::string& codeset) {
    // The C locale's "ANSI_X3.4-1968" is treated as UTF-8: ASCII text is the
    // same in both, and a host that never set a locale still gets its accented
    // letters through instead of question marks.
    std::string name;
    for (const char c : codeset) {
        if (c != '-' && c != '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name.empty() || name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" ||
           name == "USASCII";
}

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (reinterpret_cast<std::intptr_t>(handle_) == -1) {
            if (errno == ENOMEM) throw std::bad_alloc();
            throw std::runtime_error(std::string("Unsupported host encoding: ") + from + " to " +
                                     to);
        }
    }
    ~IconvHandle() { iconv_close(handle_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// Converts the whole input, putting `replacement` in place of every input
// sequence that is invalid or cannot be represented in the target encoding.
// UTF-8 input must be well-formed, so that a refused character is skipped whole.
std::string Convert(const char* to, const char* from, const char* text, bool utf8_input,
                    const std::string& replacement) {
    IconvHandle converter(to, from);
    std::string output;
    size_t in_left = std::strlen(text);
    char* in = const_cast<char*>(text);
    char buffer[1024];
    while (in_left > 0) {
        char* out = buffer;
        size_t out_left = sizeof buffer;
        const size_t rc = iconv(converter.get(), &in, &in_left, &out, &out_left);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (rc != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EILSEQ || errno == EINVAL) {
            output += replacement;
            const auto lead = static_cast<unsigned char>(*in);
            size_t skip = !utf8_input    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
            if (skip > in_left) skip = in_left;
            in += skip;
            in_left -= skip;
            iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        if (errno == ENOMEM) throw std::bad_alloc();
        throw std::runtime_error(std::strerror(errno));
    }
    return output;
}

}  // namespace

HostEncoding::HostEncoding(std::string codeset, bool is_utf8)
    : codeset_(std::move(codeset)), is_utf8_(is_utf8) {}

HostEncoding HostEncoding::OfCallingThread() {
    const locale_t current = uselocale(static_cast<locale_t>(nullptr));
    const char* codeset =
        current == LC_GLOBAL_LOCALE ? nl_langinfo(CODESET) : nl_langinfo_l(CODESET, current);
    return Named(codeset != nullptr ? codeset : "");
}

HostEncoding HostEncoding::Named(std::string codeset) {
    const bool is_utf8 = NamesUtf8(codeset);
    return HostEncoding(std::move(codeset), is_utf8);
}

std::string HostToUtf8(const HostEncoding& encoding, const char* text) {
    if (encoding.IsUtf8()) return ReplaceInvalidUtf8(text, std::strlen(text), "\xEF\xBF\xBD");
    return Convert("UTF-8", encoding.Codeset().c_str(), text, false, "\xEF\xBF\xBD");
}

std::string Utf8ToHost(const HostEncoding& encoding, const char* text) {
    // iconv lets some ill-formed UTF-8 through (5- and 6-byte forms), so the
    // input is made well-formed first; what is left to replace is unmappable.
    std::string well_formed = ReplaceInvalidUtf8(text, std::strlen(text), "?");
    if (encoding.IsUtf8()) return well_formed;
    return Convert(encoding.Codeset().c_str(), "UTF-8", well_formed.c_str(), true, "?");
}

}  // namespace CFDI33::Platform
