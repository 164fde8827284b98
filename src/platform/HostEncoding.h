// The host's narrow-text encoding: the codeset of the calling thread's locale.
// It is captured once at the start of a call and handed to every conversion of
// that call, so that no conversion depends on the locale of whichever thread
// happens to run it.
#ifndef CFDI33_PLATFORM_HOSTENCODING_H
#define CFDI33_PLATFORM_HOSTENCODING_H

#include <string>

namespace CFDI33::Platform {

class HostEncoding {
public:
    static HostEncoding OfCallingThread();
    static HostEncoding Named(std::string codeset);

    const std::string& Codeset() const { return codeset_; }
    bool IsUtf8() const { return is_utf8_; }

private:
    HostEncoding(std::string codeset, bool is_utf8);

    std::string codeset_;
    bool is_utf8_;
};

// Host text up to its first NUL, converted to UTF-8. Bytes that are invalid in
// the host encoding become U+FFFD.
std::string HostToUtf8(const HostEncoding& encoding, const char* text);

// UTF-8 text up to its first NUL, converted to host text. Characters the host
// encoding cannot represent, and invalid UTF-8, become '?'.
std::string Utf8ToHost(const HostEncoding& encoding, const char* text);

// Whether the bytes form well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(const char* data, size_t size);

// The text with every ill-formed sequence replaced by `replacement`.
std::string ReplaceInvalidUtf8(const char* data, size_t size, const std::string& replacement);

}  // namespace CFDI33::Platform

#endif
