/*
 * Creates a uniquely named folder for a test and deletes it with its content on destruction.
 */
#include "tests/cli/support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace cfdi33::testing {

TemporaryFolder::TemporaryFolder() {
    // A writable array, since mkdtemp replaces the X's in place.
    char name[] = "/tmp/cli-test-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& content) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace cfdi33::testing
