/*
 * Converts text on Windows with UTF-16 as the middle form: input goes in through MultiByteToWide
 * and comes out through WideToMultiByte, which both measure, allocate and then convert.
 * HostEncoding supplies the code page of the host side. Named settles that number and
 * OfCallingThread goes through it too, so an encoding that was built holds a code page the system
 * accepted. Entry points without a size stop at the first NUL. A system failure leaves as an
 * exception, never as shortened text.
 */
#include "platform/HostEncoding.h"

#include <windows.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <utility>

namespace CFDI33::Platform {
namespace {

constexpr unsigned kLatin1CodePage = 28591;

// Call it straight after the failed conversion: another system call in between could replace the
// thread's last error.
[[noreturn]] void ThrowConversionFailure() {
    if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
    throw std::runtime_error("Text conversion failed");
}

// The system calls take int lengths. A larger size could turn negative in the cast, and -1 would
// tell them to look for a terminator instead.
int CheckedLength(size_t size) {
    if (size > static_cast<size_t>(INT_MAX)) throw std::length_error("Text too long to convert");
    return static_cast<int>(size);
}

// Flags 0: invalid input is substituted by the system, never refused.
std::wstring MultiByteToWide(unsigned code_page, const char* data, size_t size) {
    // The system refuses a length of 0, so empty text is answered here and a count of 0 below can
    // only mean failure.
    if (size == 0) return {};
    const int length = CheckedLength(size);
    const int needed = MultiByteToWideChar(code_page, 0, data, length, nullptr, 0);
    if (needed <= 0) ThrowConversionFailure();
    // With an explicit length no terminator is counted: the two UTF-8 bytes C3 A9 need one wide
    // unit.
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    if (MultiByteToWideChar(code_page, 0, data, length, wide.data(), needed) != needed)
        ThrowConversionFailure();
    return wide;
}

// No default character and no report of its use: the code page's best-fit or
// default character stands in for what it cannot represent.
std::string WideToMultiByte(unsigned code_page, const wchar_t* data, size_t size) {
    if (size == 0) return {};
    const int length = CheckedLength(size);
    const int needed =
        WideCharToMultiByte(code_page, 0, data, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) ThrowConversionFailure();
    std::string narrow(static_cast<size_t>(needed), '\0');
    if (WideCharToMultiByte(code_page, 0, data, length, narrow.data(), needed, nullptr, nullptr) !=
        needed) {
        ThrowConversionFailure();
    }
    return narrow;
}

std::string UpperWithoutSeparators(const std::string& name) {
    std::string upper;
    for (const char c : name) {
        if (c != '-' && c != '_')
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// The spelling must be one that Named reads back: 1252 gives "CP1252", which it parses to 1252
// again.
std::string CodePageName(unsigned code_page) {
    if (code_page == CP_UTF8) return "UTF-8";
    return "CP" + std::to_string(code_page);
}

}  // namespace

HostEncoding::HostEncoding(std::string codeset, bool is_utf8)
    : codeset_(std::move(codeset)), is_utf8_(is_utf8) {}

HostEncoding HostEncoding::OfCallingThread() {
    // The number, not CP_THREAD_ACP itself: conversions of the call also run on
    // worker threads, whose thread locale is not the caller's.
    DWORD code_page = 0;
    // The number is written as a DWORD, but the buffer size is still counted in WCHARs: 4 / 2 = 2.
    const int read =
        GetLocaleInfoW(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&code_page), sizeof code_page / sizeof(WCHAR));
    // Locales without an ANSI code page (Unicode-only ones) report 0.
    if (read == 0 || code_page == 0) code_page = GetACP();
    return Named(CodePageName(code_page));
}

HostEncoding HostEncoding::Named(std::string codeset) {
    const std::string upper = UpperWithoutSeparators(codeset);
    unsigned code_page = 0;
    if (upper == "UTF8") {
        code_page = CP_UTF8;
    } else if (upper == "ISO88591" || upper == "LATIN1") {
        code_page = kLatin1CodePage;
    } else if (upper.rfind("CP", 0) == 0 && upper.size() > 2) {
        // "cp-1252" arrives here as "CP1252" and gives 1252. Without leading digits strtoul gives
        // 0, which the check below refuses.
        code_page = static_cast<unsigned>(std::strtoul(upper.c_str() + 2, nullptr, 10));
    }
    if (code_page == 0 || !IsValidCodePage(code_page))
        throw std::runtime_error("Unsupported host encoding: " + codeset);
    // UTF-8 is recognised by number, so "CP65001" counts as UTF-8 as well. The name is moved only
    // now because the exception above still quotes it.
    HostEncoding encoding(std::move(codeset), code_page == CP_UTF8);
    encoding.code_page_ = code_page;
    return encoding;
}

std::wstring HostToWide(const HostEncoding& encoding, const char* text) {
    return MultiByteToWide(encoding.CodePage(), text, std::strlen(text));
}

std::string WideToHost(const HostEncoding& encoding, const wchar_t* text) {
    return WideToMultiByte(encoding.CodePage(), text, std::wcslen(text));
}

std::wstring Utf8ToWide(const char* data, size_t size) {
    return MultiByteToWide(CP_UTF8, data, size);
}

std::string WideToUtf8(const wchar_t* data, size_t size) {
    return WideToMultiByte(CP_UTF8, data, size);
}

std::string HostToUtf8(const HostEncoding& encoding, const char* text) {
    const std::wstring wide = HostToWide(encoding, text);
    return WideToUtf8(wide.data(), wide.size());
}

std::string Utf8ToHost(const HostEncoding& encoding, const char* text) {
    const std::wstring wide = Utf8ToWide(text, std::strlen(text));
    // The input ended at its first NUL, so the UTF-16 text has none inside and passing it as a
    // terminated string loses nothing.
    return WideToHost(encoding, wide.c_str());
}

}  // namespace CFDI33::Platform
