// A private temporary folder per test; reading files and fixture paths are
// the shared test helpers of Fixtures.h.
#ifndef CFDI33_TESTS_CLI_TESTFILES_H
#define CFDI33_TESTS_CLI_TESTFILES_H

#include "tests/support/Fixtures.h"

#include <string>

namespace cfdi33::testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace cfdi33::testing

#endif
