/*
 * Converts between host text, the library's string type and UTF-8. On Windows the library's
 * strings are wide and each conversion goes to the platform layer; elsewhere they are already
 * UTF-8, so WideToUtf8 and Utf8ToWide pass the bytes on and only host text may need work.
 * Utf8DocumentToWide is the strict one: it raises an error for ill-formed input.
 */
#include "core/TextConversion.h"

#include "core/RestServiceException.h"
#include "core/Utf8Scan.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/asyncrt_utils.h>

#include <cstring>
#include <utility>

namespace CFDI33::Internal {

#ifdef _WIN32

utility::string_t AnsiToWide(const HostEncoding& encoding, const char* text) {
    return Platform::HostToWide(encoding, text);
}

std::string WideToAnsi(const HostEncoding& encoding, const utility::char_t* text) {
    return Platform::WideToHost(encoding, text);
}

std::string WideToAnsi(const HostEncoding& encoding, const utility::string_t& text) {
    // Passing c_str() drops the size, so the text ends at its first NUL, unlike in WideToUtf8,
    // which passes the size.
    return Platform::WideToHost(encoding, text.c_str());
}

std::string WideToUtf8(const utility::string_t& text) {
    return Platform::WideToUtf8(text.data(), text.size());
}

std::string WideToUtf8(utility::string_t&& text) {
    return Platform::WideToUtf8(text.data(), text.size());
}

utility::string_t Utf8ToWide(const std::string& text) {
    return Platform::Utf8ToWide(text.data(), text.size());
}

#else

namespace {

// Between UTF-8 host text and UTF-8 the conversions only replace ill-formed
// sequences, so well-formed text, nearly all text, is taken as it is without
// the conversions' character-by-character copy.
bool NeedsNoConversion(const HostEncoding& encoding, const char* text, std::size_t size) {
    // Both tests are needed: a host in another encoding can hold bytes that happen to be
    // well-formed UTF-8 but mean other characters.
    return encoding.IsUtf8() && IsWellFormedUtf8(text, size);
}

}  // namespace

utility::string_t AnsiToWide(const HostEncoding& encoding, const char* text) {
    const std::size_t size = std::strlen(text);
    if (NeedsNoConversion(encoding, text, size)) return utility::string_t(text, size);
    return Platform::HostToUtf8(encoding, text);
}

std::string WideToAnsi(const HostEncoding& encoding, const utility::char_t* text) {
    const std::size_t size = std::strlen(text);
    if (NeedsNoConversion(encoding, text, size)) return std::string(text, size);
    return Platform::Utf8ToHost(encoding, text);
}

std::string WideToAnsi(const HostEncoding& encoding, const utility::string_t& text) {
    // Goes through the pointer overload, which measures with strlen and so also stops at the first
    // NUL.
    return WideToAnsi(encoding, text.c_str());
}

std::string WideToUtf8(const utility::string_t& text) { return text; }

// Hands over the caller's buffer, so a long body is not copied; the argument's content must not be
// relied on afterwards.
std::string WideToUtf8(utility::string_t&& text) { return std::move(text); }

utility::string_t Utf8ToWide(const std::string& text) { return text; }

#endif

std::string Utf8ToAnsi(const HostEncoding& encoding, const char* text) {
#ifdef _WIN32
    return Platform::Utf8ToHost(encoding, text);
#else
    // The library's strings are UTF-8 here, so this is the same conversion.
    return WideToAnsi(encoding, text);
#endif
}

WideDocument Utf8DocumentToWide(const std::string& text) {
    // Empty text is refused with the same error as ill-formed text, before any conversion could
    // replace bad sequences unnoticed.
    if (text.empty() || !IsWellFormedUtf8(text.data(), text.size())) {
        throw rest_service_exception("Fail converting UTF8 string to unicode string",
                                     UTF8_CONVERSION_ERROR);
    }
#ifdef _WIN32
    return Utf8ToWide(text);
#else
    return text;
#endif
}

}  // namespace CFDI33::Internal
