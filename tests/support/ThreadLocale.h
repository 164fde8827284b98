#ifndef CFDI33_TESTS_SUPPORT_THREADLOCALE_H
#define CFDI33_TESTS_SUPPORT_THREADLOCALE_H

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

namespace cfdi33::testing {

// Whether a thread locale can have UTF-8 as its narrow encoding. On Windows no
// thread locale has UTF-8 as its ANSI code page (that is a manifest's business).
#ifdef _WIN32
inline constexpr bool kUtf8ThreadLocales = false;
#else
inline constexpr bool kUtf8ThreadLocales = true;
#endif

// Switches the calling thread (only) to the named locale, such as
// "es_MX.ISO-8859-1", for the lifetime of the object; throws
// std::runtime_error when the locale is not installed. On Windows the thread
// locale of that language and country is chosen, whose ANSI code page
// (1252 for es_MX) extends ISO-8859-1, or whose code page is the "CPnnnn"
// codeset (ru_RU.CP1251); a UTF-8 name is refused.
class ScopedThreadLocale {
public:
    explicit ScopedThreadLocale(const char* name);
    ~ScopedThreadLocale();
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

private:
#ifdef _WIN32
    LCID previous_;
#else
    locale_t locale_;
    locale_t previous_;
#endif
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_THREADLOCALE_H
