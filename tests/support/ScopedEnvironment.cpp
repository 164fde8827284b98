#include "tests/support/ScopedEnvironment.h"

#include <stdlib.h>

#include <stdexcept>

namespace cfdi33::testing {

namespace {

bool SetVariable(const std::string& name, const std::string& value) {
#ifdef _WIN32
    return ::_putenv_s(name.c_str(), value.c_str()) == 0;
#else
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
#endif
}

void UnsetVariable(const std::string& name) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), "");
#else
    ::unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
    // Copied before the overwrite, since the pointer from getenv may not survive a change. It
    // stays empty when the variable was unset, which makes the destructor remove it.
    if (const char* previous = ::getenv(name_.c_str())) previous_ = previous;
    if (!SetVariable(name_, value)) {
        throw std::runtime_error("cannot set " + name_);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (previous_) {
        SetVariable(name_, *previous_);
    } else {
        UnsetVariable(name_);
    }
}

}  // namespace cfdi33::testing
