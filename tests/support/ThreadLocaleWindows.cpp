#include "tests/support/ThreadLocale.h"

#include <stdexcept>
#include <string>

namespace cfdi33::testing {

ScopedThreadLocale::ScopedThreadLocale(const char* name) : previous_(GetThreadLocale()) {
    const std::string full(name);
    const size_t dot = full.find('.');
    // "es_MX.ISO-8859-1" leads to language es-MX and code page 1252; a name without a dot has an
    // empty codeset and is refused below.
    const std::string codeset = dot == std::string::npos ? std::string() : full.substr(dot + 1);
    // ISO-8859-1 stands for its superset 1252; "CPnnnn" names a code page.
    DWORD code_page = 0;
    if (codeset == "ISO-8859-1")
        code_page = 1252;
    else if (codeset.rfind("CP", 0) == 0)
        code_page = static_cast<DWORD>(std::stoul(codeset.substr(2)));
    if (code_page == 0)
        throw std::runtime_error("no Windows thread locale has the codeset of " + full);
    std::wstring language;
    for (const char c : full.substr(0, dot)) language += c == '_' ? L'-' : static_cast<wchar_t>(c);
    const LCID locale = LocaleNameToLCID(language.c_str(), 0);
    DWORD locale_code_page = 0;
    // SetThreadLocale comes last in the chain, so a failed check leaves the thread unchanged.
    // LOCALE_RETURN_NUMBER writes a DWORD, but the size is given in WCHARs, here 2.
    if (locale == 0 ||
        GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&locale_code_page),
                       sizeof locale_code_page / sizeof(WCHAR)) == 0 ||
        locale_code_page != code_page || !SetThreadLocale(locale)) {
        throw std::runtime_error("locale not available: " + full);
    }
}

ScopedThreadLocale::~ScopedThreadLocale() { SetThreadLocale(previous_); }

}  // namespace cfdi33::testing
