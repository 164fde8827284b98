#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KeyValueItem.h"
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "platform/HostEncoding.h"

#include "tests/support/StatusMatchers.h"
#include "tests/support/ThreadLocale.h"

#include <cpprest/asyncrt_utils.h>

#include <ostream>
#include <thread>

namespace {

using CFDI33::Internal::JsonWriter;
using CFDI33::Internal::rest_service_exception;
using CFDI33::Internal::Utf8DocumentToWide;
using CFDI33::Internal::WideToAnsi;
using CFDI33::Internal::WriteKeyValueItem;
using CFDI33::Platform::HostEncoding;
using cfdi33::testing::ScopedThreadLocale;
using utility::conversions::to_string_t;
using utility::conversions::to_utf8string;

#ifdef _WIN32
constexpr const char* kLatin1ThreadCodeset = "CP1252";
#else
constexpr const char* kLatin1ThreadCodeset = "ISO-8859-1";
#endif

const HostEncoding kLatin1 = HostEncoding::Named("ISO-8859-1");
const HostEncoding kUtf8 = HostEncoding::Named("UTF-8");

TEST(HostEncodingTest, FollowsTheCallingThreadsLocale) {
#ifndef _WIN32
    EXPECT_TRUE(HostEncoding::OfCallingThread().IsUtf8()) << "the C locale counts as UTF-8";
#endif
    {
        ScopedThreadLocale latin1("es_MX.ISO-8859-1");
        const HostEncoding encoding = HostEncoding::OfCallingThread();
        EXPECT_FALSE(encoding.IsUtf8());
        EXPECT_EQ(encoding.Codeset(), kLatin1ThreadCodeset);
    }
    if (!cfdi33::testing::kUtf8ThreadLocales)
        GTEST_SKIP() << "no Windows thread locale has UTF-8 as its ANSI code page";
    {
        ScopedThreadLocale utf8("es_MX.UTF-8");
        EXPECT_TRUE(HostEncoding::OfCallingThread().IsUtf8());
    }
}

#ifdef _WIN32
// The caller's code page is fixed as a number when the call starts; a worker
// thread, whose thread locale is its own, converts with that number too.
TEST(HostEncodingTest, KeepsTheCallersCodePageOnOtherThreads) {
    ScopedThreadLocale cyrillic("ru_RU.CP1251");
    const HostEncoding encoding = HostEncoding::OfCallingThread();
    EXPECT_EQ(encoding.CodePage(), 1251u);
    EXPECT_EQ(to_utf8string(CFDI33::Internal::AnsiToWide(encoding, "\xC4")), "\xD0\x94");
    std::string converted;
    std::thread([&] { converted = WideToAnsi(encoding, L"\u0414"); }).join();
    EXPECT_EQ(converted, "\xC4");
}
#endif

TEST(HostEncodingTest, Latin1HostTextRoundTripsThroughUtf8) {
    const std::string host =
        "Compa\xF1\xED"
        "a";  // "Compañía" in ISO-8859-1
    const std::string wire = CFDI33::Platform::HostToUtf8(kLatin1, host.c_str());
    EXPECT_EQ(wire,
              "Compa\xC3\xB1\xC3\xAD"
              "a");
    EXPECT_EQ(WideToAnsi(kLatin1, to_string_t(wire)), host);
}

struct WireToHostCase {
    const char* scenario;
    HostEncoding encoding;
    std::string wire;
    std::string host;
};

void PrintTo(const WireToHostCase& c, std::ostream* out) { *out << c.scenario; }

class WireToHostTest : public ::testing::TestWithParam<WireToHostCase> {};

TEST_P(WireToHostTest, ReplacesWhatTheHostCannotHold) {
    EXPECT_EQ(WideToAnsi(GetParam().encoding, to_string_t(GetParam().wire)), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WireToHostTest,
    ::testing::Values(WireToHostCase{"EuroSignInLatin1", kLatin1,
                                     "\xE2\x82\xAC"
                                     "5",
                                     "?5"},
                      WireToHostCase{"CjkInLatin1", kLatin1,
                                     "a\xE4\xB8\xAD"
                                     "b",
                                     "a?b"},
                      WireToHostCase{"EnyeInUtf8", kUtf8, "\xC3\xB1", "\xC3\xB1"},
                      WireToHostCase{"StopsAtNul", kUtf8, std::string("ab\0c", 4), "ab"}),
    [](const auto& test) { return std::string(test.param.scenario); });

TEST(HostEncodingTest, InvalidHostBytesBecomeReplacementCharacters) {
    EXPECT_EQ(CFDI33::Platform::HostToUtf8(kUtf8,
                                           "a\xFF"
                                           "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_TRUE(HostEncoding::Named("utf8").IsUtf8());
#ifdef _WIN32
    // The system's table of the code page decides: 0x81 of cp1252 is U+0081.
    EXPECT_EQ(CFDI33::Platform::HostToUtf8(HostEncoding::Named("CP1252"), "\x81"), "\xC2\x81");
    GTEST_SKIP() << "the JSON library's UTF-16 strings cannot hold ill-formed UTF-8";
#else
    EXPECT_EQ(CFDI33::Platform::HostToUtf8(HostEncoding::Named("CP1252"), "\x81"), "\xEF\xBF\xBD");
    // Five- and six-byte forms and code points above U+10FFFF are not UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(CFDI33::Platform::HostToUtf8(kUtf8, "\xFC\x89\x89\x89\x89\x89"), replacement);
    EXPECT_EQ(CFDI33::Platform::HostToUtf8(kUtf8, "\xF4\x90\x80\x80!"), replacement + "!");
    EXPECT_EQ(WideToAnsi(kLatin1, std::string("\xF8\x88\x80\x80\x80")), "?");
    EXPECT_EQ(WideToAnsi(kUtf8, std::string("\xF8\x88\x80\x80\x80")), "?");
#endif
}

TEST(Utf8DocumentToWideTest, KeepsTheWholeStoredText) {
    for (const std::string& text :
         {std::string("a"), std::string("a\0b", 3), std::string("<a>\xC3\xB1</a>")}) {
        const utility::string_t wide(Utf8DocumentToWide(text));
        EXPECT_EQ(to_utf8string(wide), text);
    }
}

TEST(Utf8DocumentToWideTest, RejectsEmptyAndMalformedText) {
    for (const std::string& text :
         {std::string(), std::string("<a>\xF1</a>"), std::string("\xC0\xAF"),
          std::string("\xED\xA0\x80"), std::string("\xE2\x82")}) {
        try {
            Utf8DocumentToWide(text);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(text);
        } catch (const rest_service_exception& error) {
            EXPECT_EQ(error.code, CFDI33::UTF8_CONVERSION_ERROR);
            EXPECT_STREQ(error.what(), "Fail converting UTF8 string to unicode string");
        }
    }
}

TEST(KeyValueItemTest, WritesKeyThenValueAsUtf8UpToTheFirstNul) {
    JsonWriter writer;
    writer.BeginArray();
    WriteKeyValueItem(writer, U("Producto"), "", kUtf8);
    WriteKeyValueItem(writer, U("RFC"), "\xD1", kLatin1);
    WriteKeyValueItem(writer, U("TipoProducto"), std::string("ab\0c", 4).c_str(), kUtf8);
    writer.EndArray();
    EXPECT_EQ(to_utf8string(writer.Take()),
              R"([{"Key":"Producto","Value":""},{"Key":"RFC","Value":"Ñ"},)"
              R"({"Key":"TipoProducto","Value":"ab"}])");
}

}  // namespace
