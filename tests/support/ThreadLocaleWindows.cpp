#include "ThreadLocale.h"

#include <stdexcept>
#include <string>

namespace cfdi33::testing {

ScopedThreadLocale::ScopedThreadLocale(const char* name) : previous_(GetThreadLocale()) {
    const std::string full(name);
    const size_t dot = full.find('.');
    const std::string codeset = dot == std::string::npos ? std::string() : full.substr(dot + 1);
    if (codeset != "ISO-8859-1")
        throw std::runtime_error("no Windows thread locale has the codeset of " + full);
    std::wstring language;
    for (const char c : full.substr(0, dot)) language += c == '_' ? L'-' : static_cast<wchar_t>(c);
    const LCID locale = LocaleNameToLCID(language.c_str(), 0);
    if (locale == 0 || !SetThreadLocale(locale))
        throw std::runtime_error("locale not available: " + full);
}

ScopedThreadLocale::~ScopedThreadLocale() { SetThreadLocale(previous_); }

}  // namespace cfdi33::testing
