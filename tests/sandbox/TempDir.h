// A fresh temporary directory for one test, removed with everything in it.
#ifndef CFDI33_TESTS_SANDBOX_TEMPDIR_H
#define CFDI33_TESTS_SANDBOX_TEMPDIR_H

#include <string>

namespace cfdi33::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a file of that name inside it.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

void Write(const std::string& path, const std::string& content);

}  // namespace cfdi33::testing

#endif
