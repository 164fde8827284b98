/*
 * Gives a test its own folder under /tmp, removed with the object that made it, and reads files
 * back byte for byte.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cfdi33::testing {

TemporaryFolder::TemporaryFolder() {
    // mkdtemp overwrites the six X's in place, so this must be a writable array.
    char name[] = "/tmp/cli-test-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error_code, remove_all reports failure without throwing filesystem_error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& content) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string Fixture(const std::string& relative) {
    return std::string(CFDI33_FIXTURES_DIR) + "/" + relative;
}

}  // namespace cfdi33::testing
