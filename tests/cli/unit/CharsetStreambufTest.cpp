/*
 * Writes UTF-8 text through a CharsetStreambuf into a string stream and compares the bytes that
 * arrive, and checks that an unknown set name is refused.
 */
#include "cli/output/CharsetStreambuf.h"

#include <gtest/gtest.h>

#include <sstream>

namespace cfdi33::cli {
namespace {

// What the stream receives, written in pieces, reaches the target in
// ISO-8859-1 once flushed.
std::string ThroughLatin1(const std::vector<std::string>& pieces) {
    std::ostringstream target;
    {
        // The stream is declared after the converter and so is destroyed before it; both are gone
        // when the target is read.
        CharsetStreambuf converter(*target.rdbuf(), "ISO-8859-1");
        std::ostream out(&converter);
        for (const std::string& piece : pieces) out << piece;
        out.flush();
    }
    return target.str();
}

TEST(CharsetStreambuf, ConvertsWholeCharactersAndPassesOtherBytesOn) {
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::string expected;
    } cases[] = {
        {"one piece", {"generaci\xC3\xB3n\n"}, "generaci\xF3n\n"},
        {"a character split over two writes", {"a\xC3", "\xB1o"}, "a\xF1o"},
        {"not UTF-8: the locale's own byte", {"file \xF1.xml\n"}, "file \xF1.xml\n"},
        {"not in the set", {"\xE2\x82\xAC 5\n"}, "EUR 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThroughLatin1(c.pieces), c.expected);
    }
}

TEST(CharsetStreambuf, AnUnknownSetIsRefused) {
    std::ostringstream target;
    EXPECT_THROW(CharsetStreambuf(*target.rdbuf(), "NO-SUCH-SET"), std::runtime_error);
}

}  // namespace
}  // namespace cfdi33::cli
