/*
 * Checks that InsertFiscalStamp edits the text of a document and changes nothing outside the place
 * of the stamp. A table compares whole results byte for byte. A sample file is checked by cutting
 * the insertion out again and by parsing the result, and texts that are broken or already stamped
 * must be refused with CliFailure.
 */
#include "cli/documents/StampInsertion.h"
#include "cli/documents/DocumentDetection.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

// The stamp declares the tfd prefix itself, so it can go into a document that does not declare it.
const std::string kStamp =
    "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
    "Version=\"1.1\" UUID=\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"/>";

// Both texts are whole documents, so a change far from the stamp fails the case too. The name is
// only shown with a failure.
struct InsertionCase {
    const char* name;
    std::string document;
    std::string expected;
};

TEST(StampInsertion, PlacesTheStampAndKeepsEveryOtherByte) {
    // Mixed quotes, CRLF line ends, spaces around an equals sign and an escaped ampersand are
    // details that parsing and writing the document again could alter. They come through only if
    // the original text is kept.
    const std::string root_open =
        "<?xml version='1.0' encoding='UTF-8'?>\r\n<cfdi:Comprobante "
        "xmlns:cfdi='http://www.sat.gob.mx/cfd/4' "
        "Version = \"4.0\" Total=\"1&amp;2\">\r\n  <cfdi:Emisor Rfc='EKU9003173C9' />";
    // An existing complement takes the stamp just before its end tag; an empty tag loses its slash
    // and gains an end tag. Otherwise a new element goes before the addenda, or before the root's
    // end tag, so in the third case it follows the CRLF that stood there. The three bytes EF BB BF
    // are a byte order mark and must stay in front. The references &#52; and &#x34; both mean the
    // digit 4, so those namespaces equal cfd/4 once decoded.
    const InsertionCase cases[] = {
        {"existing complement: appended as its last child",
         root_open + "<cfdi:Complemento><x:Other "
                     "xmlns:x=\"urn:x\"/></cfdi:Complemento>\r\n</cfdi:Comprobante>",
         root_open + "<cfdi:Complemento><x:Other xmlns:x=\"urn:x\"/>" + kStamp +
             "</cfdi:Complemento>\r\n</cfdi:Comprobante>"},
        {"empty complement tag: opened up",
         root_open + "<cfdi:Complemento />\r\n</cfdi:Comprobante>",
         root_open + "<cfdi:Complemento >" + kStamp + "</cfdi:Complemento>\r\n</cfdi:Comprobante>"},
        {"no complement: created with the root's prefix at the end",
         root_open + "\r\n</cfdi:Comprobante>\r\n",
         root_open + "\r\n<cfdi:Complemento>" + kStamp +
             "</cfdi:Complemento></cfdi:Comprobante>\r\n"},
        {"no complement but an addenda: created before the addenda",
         root_open + "<cfdi:Addenda><a/></cfdi:Addenda></cfdi:Comprobante>",
         root_open + "<cfdi:Complemento>" + kStamp +
             "</cfdi:Complemento><cfdi:Addenda><a/></cfdi:Addenda></cfdi:Comprobante>"},
        {"markup look-alikes in comments, CDATA and attributes are not tags",
         root_open + "<!-- </cfdi:Comprobante> --><cfdi:Concepto D=\"a > "
                     "b\"><![CDATA[</cfdi:Complemento>]]>"
                     "</cfdi:Concepto></cfdi:Comprobante>",
         root_open +
             "<!-- </cfdi:Comprobante> --><cfdi:Concepto D=\"a > "
             "b\"><![CDATA[</cfdi:Complemento>]]>"
             "</cfdi:Concepto><cfdi:Complemento>" +
             kStamp + "</cfdi:Complemento></cfdi:Comprobante>"},
        {"a Complemento of another namespace or depth is not the document's",
         root_open + "<cfdi:Conceptos><cfdi:Complemento/></cfdi:Conceptos><o:Complemento "
                     "xmlns:o=\"urn:o\"/>"
                     "</cfdi:Comprobante>",
         root_open +
             "<cfdi:Conceptos><cfdi:Complemento/></cfdi:Conceptos><o:Complemento "
             "xmlns:o=\"urn:o\"/>"
             "<cfdi:Complemento>" +
             kStamp + "</cfdi:Complemento></cfdi:Comprobante>"},
        {"default namespace: the complement is created without prefix",
         "\xEF\xBB\xBF<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" "
         "Version=\"3.3\"></Comprobante>",
         "\xEF\xBB\xBF<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" "
         "Version=\"3.3\"><Complemento>" +
             kStamp + "</Complemento></Comprobante>"},
        {"another prefix for the same namespace is followed",
         "<c:Comprobante xmlns:c=\"http://www.sat.gob.mx/cfd/4\" "
         "Version=\"4.0\"><c:Complemento></c:Complemento></c:Comprobante>",
         "<c:Comprobante xmlns:c=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\"><c:Complemento>" +
             kStamp + "</c:Complemento></c:Comprobante>"},
        {"the complement's namespace written with a character reference is the same namespace",
         root_open +
             "<c:Complemento xmlns:c=\"http://www.sat.gob.mx/cfd/&#52;\"/></cfdi:Comprobante>",
         root_open + "<c:Complemento xmlns:c=\"http://www.sat.gob.mx/cfd/&#52;\">" + kStamp +
             "</c:Complemento></cfdi:Comprobante>"},
        {"the root's namespace written with a character reference",
         "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/&#x34;\" Version=\"4.0\">"
         "<cfdi:Complemento></cfdi:Complemento></cfdi:Comprobante>",
         "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/&#x34;\" Version=\"4.0\">"
         "<cfdi:Complemento>" +
             kStamp + "</cfdi:Complemento></cfdi:Comprobante>"},
    };
    for (const InsertionCase& c : cases) {
        // EXPECT lets the remaining cases run after a mismatch, so one run shows every case that
        // differs.
        EXPECT_EQ(InsertFiscalStamp(c.document, kStamp), c.expected) << c.name;
    }
}

TEST(StampInsertion, TheSampleDocumentStaysIntactAroundTheStamp) {
    const std::string original = ReadWholeFile(std::string(CFDI33_FIXTURES_DIR) +
                                               "/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml");
    const std::string stamped = InsertFiscalStamp(original, kStamp);

    // The sample has no complement to reuse, so the stamp is looked for together with the new
    // element around it.
    const auto at = stamped.find("<cfdi:Complemento>" + kStamp + "</cfdi:Complemento>");
    // The position is used as an offset below, so the test cannot go on without a match.
    ASSERT_NE(at, std::string::npos);
    // The insertion is the two tags plus the stamp. Leaving out that many bytes at the place found
    // must give back the original, which shows that no other byte was changed, added or lost.
    const size_t inserted =
        std::string("<cfdi:Complemento></cfdi:Complemento>").size() + kStamp.size();
    EXPECT_EQ(stamped.substr(0, at) + stamped.substr(at + inserted), original);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(stamped.c_str()));
    // A separate parser must find the stamp in a complement directly under the root. In pugixml a
    // missing child gives an empty node and a missing attribute an empty value, so a stamp in the
    // wrong place fails the comparison and does not crash the test.
    EXPECT_STREQ(document.document_element()
                     .child("cfdi:Complemento")
                     .child("tfd:TimbreFiscalDigital")
                     .attribute("UUID")
                     .value(),
                 "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
    // The tool's own detection must agree with the insertion, as it reads this same sample as
    // unstamped before.
    EXPECT_TRUE(DetectDocument(stamped).Stamped);
}

TEST(StampInsertion, RefusesTextWhoseStructureIsBroken) {
    // The first three have an unclosed root, crossed end tags and an attribute value without its
    // closing quote. <a/> is well formed XML and is refused all the same, so parsing without error
    // is not enough to be accepted.
    const char* cases[] = {
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\">",
        "<a><b></a></b>",
        "<a x=\"unterminated></a>",
        "<a/>",
        "no markup",
        // Already stamped: a second stamp is never added.
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\">"
        "<cfdi:Complemento><tfd:TimbreFiscalDigital "
        "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" Version=\"1.1\"/>"
        "</cfdi:Complemento></cfdi:Comprobante>",
    };
    for (const char* document : cases) {
        try {
            // The result is dropped on purpose, since only the exception matters here.
            InsertFiscalStamp(document, kStamp);
            ADD_FAILURE() << "accepted: " << document;
        } catch (const CliFailure& failure) {
            EXPECT_EQ(failure.Code(), kExitLocalError) << document;
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
