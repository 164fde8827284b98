#ifndef CFDI33_TESTS_SUPPORT_THREAD_LOCALE_H
#define CFDI33_TESTS_SUPPORT_THREAD_LOCALE_H

#include <locale.h>

namespace cfdi33::testing {

// Switches the calling thread (only) to the named locale for the lifetime of the
// object; throws std::runtime_error when the locale is not installed.
class ScopedThreadLocale {
public:
    explicit ScopedThreadLocale(const char* name);
    ~ScopedThreadLocale();
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_THREAD_LOCALE_H
