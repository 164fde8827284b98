#ifndef CFDI33_TESTS_SUPPORT_FIXTURES_H
#define CFDI33_TESTS_SUPPORT_FIXTURES_H

#include <string>

namespace cfdi33::testing {

// Path of a file in the test data folder (testdata/), e.g. FixturePath("csd/password.txt").
std::string FixturePath(const std::string& relative);

// Whole file as raw bytes; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_FIXTURES_H
