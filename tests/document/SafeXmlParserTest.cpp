/*
 * Feeds the parser documents it must refuse and documents it must accept, built by small helpers
 * where a literal would be too long. Each refusal is checked by a fragment of the error text, so a
 * document turned down for the wrong reason also fails. The nesting limit is probed on both sides:
 * the deepest allowed document passes and one level more does not.
 */
#include "document/SafeXmlParser.h"
#include "document/DocumentError.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing {
namespace {

const std::string kInvoiceHead =
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\"";

// Right for ASCII input only, since each character simply gains a zero high byte: "<r/>" becomes 8
// bytes, or 10 with the mark.
std::string Utf16LittleEndian(const std::string& ascii, bool with_mark) {
    std::string out = with_mark ? "\xFF\xFE" : "";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The root counts as the first level, so a depth of 2 gives "<a><a></a></a>".
std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
}

// The quadratic form of entity expansion: one long entity used many times in
// an attribute. Refused at the DOCTYPE, before any of it is expanded.
std::string QuadraticEntities() {
    // The text is only about 200 KB, but 50,000 uses of 50,000 characters would expand to 2.5
    // billion.
    std::string xml = "<!DOCTYPE r [<!ENTITY e \"" + std::string(50000, 'x') + "\">]><r a=\"";
    for (int i = 0; i < 50000; ++i) xml += "&e;";
    return xml + "\"/>";
}

TEST(SafeXmlParser, RefusesWhatWouldReadDifferentlyOrCostTooMuch) {
    struct Case {
        const char* name;
        std::string xml;
        const char* reason;
    };
    const Case cases[] = {
        {"internal entity",
         "<!DOCTYPE cfdi:Comprobante [<!ENTITY t \"3248.00\">]>" + kInvoiceHead +
             " Total=\"&t;\"/>",
         "DOCTYPE"},
        {"external DTD", "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r/>", "DOCTYPE"},
        {"attribute default from a DTD", "<!DOCTYPE r [<!ATTLIST r Total CDATA \"1\">]><r/>",
         "DOCTYPE"},
        {"quadratic entity expansion", QuadraticEntities(), "DOCTYPE"},
        {"UTF-16 with a byte order mark", Utf16LittleEndian("<r/>", true), "UTF-16"},
        {"UTF-16 without a byte order mark", Utf16LittleEndian("<r/>", false), "UTF-8 only"},
        {"UTF-32", std::string("\xFF\xFE\0\0", 4) + "<\0\0\0r\0\0\0/\0\0\0>\0\0\0", "UTF-32"},
        {"another declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>",
         "ISO-8859-1"},
        {"bytes that are not UTF-8", "<r a=\"\xE9\"/>", "not well-formed"},
        {"not closed", kInvoiceHead + ">", "not well-formed"},
        {"no root", "<?xml version=\"1.0\"?>", "not well-formed"},
        {"nested too deep", Nested(document::kMaxElementDepth + 1), "deeper than"},
        {"too large", "<r>" + std::string(document::kMaxDocumentBytes, ' ') + "</r>", "larger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            document::ParseSafeXml(c.xml);
            // Reached only if the parser returned. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const document::DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(SafeXmlParser, ReadsPlainUtf8DocumentsUpToItsLimits) {
    const char* accepted[] = {
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r a=\"\xC3\xB1\"/>",
        "<?xml version='1.0' encoding='UTF-8'?><!-- <!DOCTYPE in a comment --><r/>",
        "<r><![CDATA[<!DOCTYPE r>]]>&amp;&#233;</r>",
    };
    for (const char* xml : accepted) EXPECT_NO_THROW(document::ParseSafeXml(xml)) << xml;
    // Exactly at the limit, the counterpart of the "nested too deep" case above.
    EXPECT_NO_THROW(document::ParseSafeXml(Nested(document::kMaxElementDepth)));
}

}  // namespace
}  // namespace cfdi33::testing
