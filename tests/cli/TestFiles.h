// A private temporary folder per test and small file helpers.
#ifndef CFDI33_TESTS_CLI_TESTFILES_H
#define CFDI33_TESTS_CLI_TESTFILES_H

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

std::string ReadFile(const std::string& path);
std::string Fixture(const std::string& relative);  // path inside the fixtures folder

}  // namespace cfdi33::testing

#endif
