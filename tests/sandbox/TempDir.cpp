/*
 * Creates a uniquely named directory on construction and deletes it with its contents on
 * destruction; Write puts files there byte for byte, replacing existing content.
 */
#include "tests/sandbox/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace cfdi33::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string.
    std::string pattern = (fs::temp_directory_path() / "cfdi33-sandbox-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() { fs::remove_all(path_); }

std::string TempDir::File(const std::string& name) const {
    return (fs::path(path_) / name).string();
}

void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace cfdi33::testing
