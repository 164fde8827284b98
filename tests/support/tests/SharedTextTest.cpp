// The small tables and text helpers the tools and the tests share.
#include "common/AsciiLower.h"
#include "common/StatusCodeNames.h"
#include "tests/support/StatusMatchers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace cfdi33::testing {
namespace {

TEST(AsciiLower, ChangesOnlyAsciiCapitals) {
    EXPECT_EQ(tools::AsciiLower("Content-LENGTH: 12"), "content-length: 12");
    EXPECT_EQ(tools::AsciiLower("\xC3\x89T\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // ÉTé: only T
    EXPECT_EQ(tools::AsciiLower("@[`{"), "@[`{");  // the neighbours of A-Z and a-z
    EXPECT_EQ(tools::AsciiLower(""), "");
}

TEST(AsciiLower, IgnoresTheLocale) {
    // In a Latin-1 locale tolower() turns the byte of "É" into that of "é",
    // which would break a UTF-8 text; only A-Z may change.
    if (std::setlocale(LC_CTYPE, "es_MX.iso88591") == nullptr) {
        GTEST_SKIP() << "no es_MX.iso88591 locale";
    }
    const std::string lowered = tools::AsciiLower("\xC9T");
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(lowered, "\xC9t");
}

TEST(StatusCodeNames, NamesEachCodeAndLetsEachCallerNameTheRest) {
    struct Case {
        int32_t code;
        const char* name;
    };
    for (const Case& c : {Case{CFDI33::OK, "OK"}, Case{CFDI33::HTTP_ERROR, "HTTP_ERROR"},
                          Case{CFDI33::INVALID_DATA_TYPE, "INVALID_DATA_TYPE"},
                          Case{CFDI33::TRANSIENT_HTTP_ERROR, "TRANSIENT_HTTP_ERROR"}}) {
        ASSERT_NE(tools::KnownStatusCodeName(c.code), nullptr) << c.code;
        EXPECT_STREQ(tools::KnownStatusCodeName(c.code), c.name);
        EXPECT_STREQ(StatusCodeName(c.code), c.name);
    }
    EXPECT_EQ(tools::KnownStatusCodeName(-12345), nullptr);
    EXPECT_STREQ(StatusCodeName(-12345), "unknown");
}

}  // namespace
}  // namespace cfdi33::testing
