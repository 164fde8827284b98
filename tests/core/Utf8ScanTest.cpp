#include <gtest/gtest.h>

#include "core/TextConversion.h"
#include "core/Utf8Scan.h"
#include "platform/HostEncoding.h"

#include <string>
#include <vector>

namespace {

using CFDI33::Internal::IsWellFormedUtf8;
using CFDI33::Platform::HostEncoding;

// Well-formed and ill-formed sequences, each tried at every place of a word
// between runs of ASCII, so that the word-wise skipping meets every edge.
const std::vector<std::string> kSequences = {
    "\xC3\xB1",                              // ñ
    "\xE2\x82\xAC",                          // €
    "\xF0\x9F\x98\x80",                      // an emoji
    "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80",  // several in a row
    "\xF1",                                  // a lead byte alone
    "\xE2\x82",                              // cut short
    "\x80",                                  // a continuation byte alone
    "\xC0\xAF",                              // overlong
    "\xED\xA0\x80",                          // a surrogate
    "\xF4\x90\x80\x80",                      // above U+10FFFF
    "\xF8\x88\x80\x80\x80",                  // a five-byte form
    "\xFF",
};

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const std::string& sequence : kSequences) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (const std::size_t after : {0, 1, 7, 8, 9, 15, 16, 17, 33}) {
                texts.push_back(std::string(before, 'a') + sequence + std::string(after, 'z'));
            }
        }
    }
    return texts;
}

TEST(Utf8ScanTest, AgreesWithTheFullCheck) {
    for (const std::string& text : Texts()) {
        EXPECT_EQ(IsWellFormedUtf8(text.data(), text.size()),
                  CFDI33::Platform::IsValidUtf8(text.data(), text.size()))
            << ::testing::PrintToString(text);
    }
    EXPECT_TRUE(IsWellFormedUtf8("", 0));
    EXPECT_TRUE(IsWellFormedUtf8("abcdefghijklmnopq", 17));
}

// Text taken as it is must be exactly what the conversions would have made.
TEST(Utf8ScanTest, ConversionsKeepTheirResults) {
    for (const HostEncoding& encoding :
         {HostEncoding::Named("UTF-8"), HostEncoding::Named("ISO-8859-1")}) {
        for (const std::string& text : Texts()) {
            EXPECT_EQ(CFDI33::Internal::WideToAnsi(encoding, text),
                      CFDI33::Platform::Utf8ToHost(encoding, text.c_str()))
                << encoding.Codeset() << " " << ::testing::PrintToString(text);
            EXPECT_EQ(CFDI33::Internal::AnsiToWide(encoding, text.c_str()),
                      CFDI33::Platform::HostToUtf8(encoding, text.c_str()))
                << encoding.Codeset() << " " << ::testing::PrintToString(text);
        }
    }
}

}  // namespace
