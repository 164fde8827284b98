#include "tests/support/ThreadLocale.h"

#include <stdexcept>
#include <string>

namespace cfdi33::testing {

ScopedThreadLocale::ScopedThreadLocale(const char* name)
    : locale_(newlocale(LC_ALL_MASK, name, nullptr)), previous_(nullptr) {
    if (locale_ == nullptr) throw std::runtime_error(std::string("locale not available: ") + name);
    previous_ = uselocale(locale_);
    if (previous_ == nullptr) {
        freelocale(locale_);
        throw std::runtime_error(std::string("cannot switch to locale ") + name);
    }
}

ScopedThreadLocale::~ScopedThreadLocale() {
    // The thread must leave locale_ before it is freed, since using a freed locale is undefined.
    uselocale(previous_);
    freelocale(locale_);
}

}  // namespace cfdi33::testing
