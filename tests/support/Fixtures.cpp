#include "tests/support/Fixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cfdi33::testing {

std::string FixturePath(const std::string& relative) {
    std::string path = CFDI33_FIXTURES_DIR;
    // "/data" and "/data/" both give "/data/a.txt" for "a.txt".
    if (!path.empty() && path.back() != '/') path += '/';
    return path + relative;
}

std::string ReadFile(const std::string& path) {
    // Binary mode prevents newline translation on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return content;
}

}  // namespace cfdi33::testing
