#ifndef CFDI33_TESTS_SUPPORT_SCOPEDENVIRONMENT_H
#define CFDI33_TESTS_SUPPORT_SCOPEDENVIRONMENT_H

#include <optional>
#include <string>

namespace cfdi33::testing {

// Sets an environment variable for its own lifetime and then restores what
// was there, so tests run in one process do not see each other's settings.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_SCOPEDENVIRONMENT_H
