#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cfdi33::testing {
namespace {

TEST(Fixtures, ReadsFixtureFilesAsRawBytes) {
    std::string certificate = ReadFile(FixturePath("csd/EKU9003173C9_30001000000400002434.cer"));
    ASSERT_GT(certificate.size(), 2u);
    // DER: starts with a SEQUENCE and keeps every byte, NULs and high bytes included.
    EXPECT_EQ(static_cast<unsigned char>(certificate[0]), 0x30);
    EXPECT_FALSE(ReadFile(FixturePath("csd/password.txt")).empty());
}

TEST(Fixtures, ReadFileThrowsForAMissingFile) {
    EXPECT_THROW(ReadFile(FixturePath("no/such/file.xml")), std::runtime_error);
}

}  // namespace
}  // namespace cfdi33::testing
