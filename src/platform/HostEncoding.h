// The host's narrow-text encoding: the codeset of the calling thread's locale
// (on Windows, the ANSI code page of the thread locale). It is captured once at
// the start of a call and handed to every conversion of that call, so that no
// conversion depends on the locale of whichever thread happens to run it.
#ifndef CFDI33_PLATFORM_HOSTENCODING_H
#define CFDI33_PLATFORM_HOSTENCODING_H

#include <string>

namespace CFDI33::Platform {

class HostEncoding {
public:
    static HostEncoding OfCallingThread();
    // A codeset name; on Windows "UTF-8", "ISO-8859-1" or "CP" and a code page number.
    static HostEncoding Named(std::string codeset);

    const std::string& Codeset() const { return codeset_; }
    bool IsUtf8() const { return is_utf8_; }
#ifdef _WIN32
    unsigned CodePage() const { return code_page_; }
#endif

private:
    HostEncoding(std::string codeset, bool is_utf8);

    std::string codeset_;
    bool is_utf8_;
#ifdef _WIN32
    unsigned code_page_ = 0;
#endif
};

// Host text up to its first NUL, converted to UTF-8. Bytes that are invalid in
// the host encoding become U+FFFD (on Windows, what the system substitutes).
std::string HostToUtf8(const HostEncoding& encoding, const char* text);

// UTF-8 text up to its first NUL, converted to host text. Characters the host
// encoding cannot represent, and invalid UTF-8, become '?' (on Windows, the
// code page's best-fit or default character).
std::string Utf8ToHost(const HostEncoding& encoding, const char* text);

#ifdef _WIN32
// The UTF-16 forms of the conversions above.
std::wstring HostToWide(const HostEncoding& encoding, const char* text);
std::string WideToHost(const HostEncoding& encoding, const wchar_t* text);

// Between UTF-8 and UTF-16, with the full length; invalid input becomes U+FFFD.
std::wstring Utf8ToWide(const char* data, size_t size);
std::string WideToUtf8(const wchar_t* data, size_t size);
#endif

// Whether the bytes form well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(const char* data, size_t size);

// The text with every ill-formed sequence replaced by `replacement`.
std::string ReplaceInvalidUtf8(const char* data, size_t size, const std::string& replacement);

}  // namespace CFDI33::Platform

#endif
