/*
 * Assembles small documents from a stamp, complements and a root, and compares the layout problem
 * reported for each with the expected one. Two counts matter: stamps in the whole document, and
 * complements directly allowed by the kind of document. The same check then runs on public sample
 * files, which must show no problem.
 */
#include "document/TaxDocument.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing {
namespace {

using document::TaxDocument;

// Declares its own namespace prefix, so it can be placed under any parent, or inside another
// stamp, and still be recognised.
const std::string kStamp =
    "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
    "Version=\"1.1\" UUID=\"U\"/>";

std::string Cfdi(const char* version, const std::string& body) {
    // The major digit selects the namespace: "3.3" gives ".../cfd/3" and "4.0" gives ".../cfd/4".
    const std::string ns = std::string("http://www.sat.gob.mx/cfd/") + version[0];
    return "<cfdi:Comprobante xmlns:cfdi=\"" + ns + "\" Version=\"" + version + "\">" + body +
           "</cfdi:Comprobante>";
}

std::string Complement(const std::string& content) {
    return "<cfdi:Complemento>" + content + "</cfdi:Complemento>";
}

TEST(StampLayout, OneStampOrNoneInAsManyComplementsAsTheSchemaAllows) {
    struct Case {
        const char* name;
        std::string xml;
        const char* problem;  // a part of the reason; empty: none
    };
    // Empty complements show that the complement limit does not depend on stamps: CFDI 3.3 passes
    // with three of them, while CFDI 4.0 fails at the second even though it holds no stamp. Stamps
    // count wherever they stand, in an Addenda or nested in another stamp, but only in the right
    // namespace.
    const Case cases[] = {
        {"CFDI 4.0, one stamp", Cfdi("4.0", Complement(kStamp)), ""},
        {"CFDI 3.3 takes any number of complements",
         Cfdi("3.3", Complement("") + Complement(kStamp) + Complement("")), ""},
        {"CFDI 3.3, a stamp in each of two complements",
         Cfdi("3.3", Complement(kStamp) + Complement(kStamp)), "2 TimbreFiscalDigital"},
        {"CFDI 4.0, a second complement", Cfdi("4.0", Complement(kStamp) + Complement("")),
         "2 Complemento elements; CFDI 4.0 allows 1"},
        {"CFDI 4.0, two stamps in one complement", Cfdi("4.0", Complement(kStamp + kStamp)),
         "2 TimbreFiscalDigital"},
        {"a second stamp outside any complement",
         Cfdi("4.0", Complement(kStamp) + "<cfdi:Addenda>" + kStamp + "</cfdi:Addenda>"),
         "2 TimbreFiscalDigital"},
        {"a second stamp inside the first",
         Cfdi("4.0", Complement("<tfd:TimbreFiscalDigital "
                                "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
                                "Version=\"1.1\">" +
                                kStamp + "</tfd:TimbreFiscalDigital>")),
         "2 TimbreFiscalDigital"},
        {"a look-alike of another namespace is no stamp",
         Cfdi("4.0", Complement(kStamp + "<x:TimbreFiscalDigital xmlns:x=\"urn:x\"/>")), ""},
        {"Retenciones 2.0, two complements",
         "<retenciones:Retenciones "
         "xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/2\" "
         "Version=\"2.0\"><retenciones:Complemento/><retenciones:Complemento/>"
         "</retenciones:Retenciones>",
         "Retenciones 2.0 allows 1"},
        {"a standalone stamp holding another",
         "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
         "Version=\"1.1\">" +
             kStamp + "</tfd:TimbreFiscalDigital>",
         "2 TimbreFiscalDigital"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TaxDocument document = TaxDocument::Parse(c.xml);
        const std::string problem = document.StampLayoutProblem();
        // The empty case needs an exact comparison: searching for an empty string succeeds in any
        // text, so the find below would pass whatever problem was reported.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(StampLayout, ThePublicDocumentsHoldOneStampOrNone) {
    // Three of the files carry a stamp and the last is only sealed, which covers the "none" half
    // of the rule.
    for (const char* file : {"cfdi33-real-stamped.xml", "cfdi40-real-stamped.xml",
                             "retenciones10-real-stamped.xml", "retenciones20-sealed.xml"}) {
        SCOPED_TRACE(file);
        const TaxDocument document =
            TaxDocument::Parse(ReadFile(FixturePath(std::string("public-cfdi/") + file)));
        EXPECT_EQ(document.StampLayoutProblem(), "");
    }
}

}  // namespace
}  // namespace cfdi33::testing
