/*
 * Checks the encoder against OpenSSL's over a range of lengths, then the decoder against the
 * encoder's text and hand-written input. OpenSslBase64 gives the independent reference.
 */
#include "common/Base64Codec.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <optional>
#include <random>
#include <string>

namespace cfdi33::testing {
namespace {

std::string OpenSslBase64(const std::string& bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Every length around the padding boundaries, against OpenSSL's encoder.
TEST(Base64Codec, EncodesAsOpenSslAndDecodesItsOwnText) {
    // The fixed seed repeats the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(7);
    for (size_t size = 0; size < 40; ++size) {
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
        const std::string text = tools::EncodeBase64(bytes);
        EXPECT_EQ(text, OpenSslBase64(bytes)) << size;
        // Empty text is refused by the decoder, so length 0 has no round trip.
        if (size == 0) continue;
        EXPECT_EQ(tools::DecodeBase64(text), bytes) << size;
    }
}

TEST(Base64Codec, SkipsWhitespaceOfWrappedText) {
    // The tab falls inside the group REVG, so whitespace may split a group too.
    EXPECT_EQ(tools::DecodeBase64(" QUJD\r\nRE\tVG\n"), "ABCDEF");
    EXPECT_EQ(tools::DecodeBase64("QUJD\nRA==\n"), "ABCD");
}

TEST(Base64Codec, RefusesWhatIsNotPaddedBase64) {
    for (const char* text : {"", " \n", "QUJ", "QUJDRA=", "QUJ-", "QU JD!",
                             "Q===", "====", "QQ==QUJD", "QUI=QUI=", "=QUJ", "QQ=A"}) {
        EXPECT_EQ(tools::DecodeBase64(text), std::nullopt) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace cfdi33::testing
