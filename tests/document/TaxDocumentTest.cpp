/*
 * Parses documents built in place and public sample files, then checks the kind, the parties, the
 * total and the stamp read from them. The built documents carry decoys in foreign namespaces or
 * put elements where they do not belong, to show that namespace and position decide what is read.
 * Stamp fields take two steps: the document yields the stamp node or null, and ReadFiscalStamp
 * turns a node into fields. Roots of no known kind must be refused with a reason of their own.
 */
#include "document/TaxDocument.h"
#include "document/DocumentError.h"
#include "document/FiscalStampFields.h"
#include "document/XmlTreeReading.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing {
namespace {

using document::DocumentKind;
using document::TaxDocument;

// Left open on purpose: each test appends its content and the closing tag.
const std::string kCfdi33Open =
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\" "
    "Total=\"3248.00\">";
const std::string kStamp11 =
    "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
    "Version=\"1.1\" UUID=\"REAL-UUID\" SelloCFD=\"S\"/>";

// Every decoy stands before the genuine element, so a search by local name alone would return the
// wrong party or "DECOY". The real stamp sits in the second complement, so a reader that stopped
// at the first would miss it.
TEST(TaxDocument, ReadsTheFieldsByTheirNamespaceNotTheFirstLocalName) {
    const TaxDocument document = TaxDocument::Parse(
        kCfdi33Open +
        "<x:Emisor xmlns:x=\"urn:evil\" Rfc=\"EKU9003173C9\"/>"
        "<cfdi:Emisor Rfc=\"CACX7605101P8\"/>"
        "<x:Receptor xmlns:x=\"urn:evil\" Rfc=\"XAXX010101000\"/>"
        "<cfdi:Receptor Rfc=\"EKU9003173C9\"/>"
        "<cfdi:Complemento><x:TimbreFiscalDigital xmlns:x=\"urn:evil\" Version=\"1.1\" "
        "UUID=\"DECOY\"/></cfdi:Complemento>"
        "<cfdi:Complemento>" +
        kStamp11 + "</cfdi:Complemento></cfdi:Comprobante>");
    EXPECT_EQ(document.Kind(), DocumentKind::Cfdi33);
    EXPECT_EQ(document.IssuerRfc(), "CACX7605101P8");
    EXPECT_EQ(document.ReceiverRfc(), "EKU9003173C9");
    EXPECT_EQ(document.Total(), "3248.00");
    EXPECT_EQ(document.Complements().size(), 2U);
    // Fatal when null, because the next line reads through the node.
    ASSERT_NE(document.FiscalStamp(), nullptr);
    EXPECT_EQ(document::ReadFiscalStamp(document.FiscalStamp()).uuid, "REAL-UUID");
}

// The two queries answer different questions. A stamp inside an Addenda makes ContainsFiscalStamp
// true while FiscalStamp stays null; a look-alike from another namespace satisfies neither, even
// inside a complement.
TEST(TaxDocument, FindsAStampAnywhereButReadsOnlyTheOneInAComplement) {
    const TaxDocument elsewhere = TaxDocument::Parse(kCfdi33Open + "<cfdi:Addenda>" + kStamp11 +
                                                     "</cfdi:Addenda></cfdi:Comprobante>");
    EXPECT_EQ(elsewhere.FiscalStamp(), nullptr);
    EXPECT_TRUE(elsewhere.ContainsFiscalStamp());

    const TaxDocument foreign = TaxDocument::Parse(
        kCfdi33Open +
        "<cfdi:Complemento><x:TimbreFiscalDigital xmlns:x=\"urn:evil\"/></cfdi:Complemento>"
        "</cfdi:Comprobante>");
    EXPECT_EQ(foreign.FiscalStamp(), nullptr);
    EXPECT_FALSE(foreign.ContainsFiscalStamp());
}

TEST(TaxDocument, ReadsThePublicDocumentsOfEveryKind) {
    struct Case {
        const char* file;
        DocumentKind kind;
        const char* issuer;
        const char* receiver;
        const char* total;
        const char* stamp_version;  // empty: unstamped
    };
    // An empty issuer, receiver or total means that the exact value is not pinned, not that the
    // document lacks it: all three must still be non-empty below. An empty stamp version, in
    // contrast, asserts that there is no stamp.
    const Case cases[] = {
        {"cfdi33-real-stamped.xml", DocumentKind::Cfdi33, "POT9207213D6", "DIM8701081LA", "2010.01",
         "1.1"},
        {"cfdi40-real-stamped.xml", DocumentKind::Cfdi40, "", "", "", "1.1"},
        {"retenciones10-sealed.xml", DocumentKind::Retenciones10, "EKU9003173C9", "", "", ""},
        {"retenciones10-real-stamped.xml", DocumentKind::Retenciones10, "DCM991109KR2", "", "",
         "1.0"},
        {"retenciones20-sealed.xml", DocumentKind::Retenciones20, "EKU9003173C9", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TaxDocument document =
            TaxDocument::Parse(ReadFile(FixturePath(std::string("public-cfdi/") + c.file)));
        EXPECT_EQ(document.Kind(), c.kind);
        if (*c.issuer != '\0') {
            EXPECT_EQ(document.IssuerRfc(), c.issuer);
        }
        if (*c.receiver != '\0') {
            EXPECT_EQ(document.ReceiverRfc(), c.receiver);
        }
        if (*c.total != '\0') {
            EXPECT_EQ(document.Total(), c.total);
        }
        EXPECT_FALSE(document.IssuerRfc().empty());
        EXPECT_FALSE(document.ReceiverRfc().empty());
        EXPECT_FALSE(document.Total().empty());
        EXPECT_FALSE(document.Seal().empty());
        EXPECT_FALSE(document.CertificateBase64().empty());
        if (*c.stamp_version == '\0') {
            EXPECT_EQ(document.FiscalStamp(), nullptr);
            continue;
        }
        ASSERT_NE(document.FiscalStamp(), nullptr);
        const auto stamp = document::ReadFiscalStamp(document.FiscalStamp());
        EXPECT_EQ(stamp.version, c.stamp_version);
        // The stamp repeats the seal of the document it was issued for, so the two readings must
        // agree.
        EXPECT_EQ(stamp.sello_cfd, document.Seal());
        EXPECT_FALSE(stamp.sello_sat.empty());
        EXPECT_FALSE(stamp.certificate_number_sat.empty());
        EXPECT_FALSE(stamp.uuid.empty());
    }
}

TEST(TaxDocument, WithholdingsReceiversAreNationalOrTheGenericForeignRfc) {
    // Uses the prefix "r" rather than the usual one, since only the namespace URI may matter.
    const std::string open =
        "<r:Retenciones xmlns:r=\"http://www.sat.gob.mx/esquemas/retencionpago/2\" "
        "Version=\"2.0\"><r:Emisor RfcE=\"EKU9003173C9\"/>";
    const TaxDocument national =
        TaxDocument::Parse(open +
                           "<r:Receptor><r:Nacional RfcR=\"CACX7605101P8\"/></r:Receptor>"
                           "<r:Totales MontoTotOperacion=\"10.00\"/></r:Retenciones>");
    EXPECT_EQ(national.ReceiverRfc(), "CACX7605101P8");
    EXPECT_EQ(national.Total(), "10.00");
    const TaxDocument foreign =
        TaxDocument::Parse(open + "<r:Receptor><r:Extranjero/></r:Receptor></r:Retenciones>");
    // A foreign receiver has no RFC attribute here, so a fixed generic value is returned in place
    // of an empty text.
    EXPECT_EQ(foreign.ReceiverRfc(), document::kForeignReceiverRfc);
}

TEST(TaxDocument, RefusesRootsOfNoKnownKindSayingWhich) {
    // In turn: a known namespace with an unsupported version, a supported version with no
    // namespace, and a stamp root with version 1.0.
    for (const char* xml :
         {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.2\"/>",
          "<Comprobante Version=\"4.0\"/>",
          "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
          "Version=\"1.0\"/>"}) {
        try {
            TaxDocument::Parse(xml);
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const document::DocumentError& error) {
            EXPECT_EQ(error.ErrorReason(), document::DocumentError::Reason::UnknownKind) << xml;
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
