/*
 * Checks that seal::SetRootAttribute edits the document as text: it replaces or adds one attribute
 * in the root's start tag and keeps the other bytes, which byte-for-byte resealing relies on. Text
 * without a complete root start tag raises a SealError.
 */
#include "seal/shared/SealError.h"
#include "seal/xml/RootAttributes.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

TEST(RootAttribute, ReplacesOrAddsOnTheRootAndLeavesEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // The inputs hold traps for a plain text search: a child element and attribute named Sello, a
    // commented-out root, and a ">" inside an entity value.
    const std::vector<Case> cases = {
        {"replaced inside its own quotes",
         "<?xml version=\"1.0\"?>\r\n<c:C xmlns:c=\"urn:c\"\n   Sello='old'  Total=\"1\"><Sello "
         "Sello=\"x\"/></c:C>",
         "<?xml version=\"1.0\"?>\r\n<c:C xmlns:c=\"urn:c\"\n   Sello='NEW+/='  Total=\"1\"><Sello "
         "Sello=\"x\"/></c:C>"},
        {"added after the last attribute",
         "\xEF\xBB\xBF<!-- <c:C Sello=\"no\"> --><!DOCTYPE c [<!ENTITY e \">\">]>\n<C a=\"1\" "
         ">x</C>",
         "\xEF\xBB\xBF<!-- <c:C Sello=\"no\"> --><!DOCTYPE c [<!ENTITY e \">\">]>\n<C a=\"1\" "
         "Sello=\"NEW+/=\" >x</C>"},
        {"added to an empty root", "<C/>", "<C Sello=\"NEW+/=\"/>"},
        {"a longer name is another attribute", "<C XSello=\"1\"/>",
         "<C XSello=\"1\" Sello=\"NEW+/=\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seal::SetRootAttribute(c.before, "Sello", "NEW+/="), c.after);
    }
    // The value is escaped for a double-quoted attribute: the quote, "<" and "&" each become an
    // entity.
    EXPECT_EQ(seal::SetRootAttribute("<C/>", "A", "x\"<&"), "<C A=\"x&quot;&lt;&amp;\"/>");
}

TEST(RootAttribute, TextWithoutARootStartTagIsRefused) {
    // In the last text the quote is never closed, so "/>" belongs to the value and the tag has no
    // end.
    for (const char* text : {"", "plain text", "<?xml version=\"1.0\"?>", "<C a=\"1/>"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(seal::SetRootAttribute(text, "Sello", "x"), seal::SealError);
    }
}

}  // namespace
}  // namespace cfdi33::testing
