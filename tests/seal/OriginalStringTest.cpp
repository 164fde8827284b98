/*
 * Compares the cadena original built by seal::OriginalStrings with recorded texts and with
 * hand-written withholdings, then checks its refusals. Of takes the document's text and picks the
 * transform from the root's namespace and Version. What it can't transform ends in a SealError,
 * whose kind tells a bad document from missing transforms.
 */
#include "seal/shared/SealError.h"
#include "seal/transforms/OriginalStrings.h"
#include "tests/seal/SealFixtures.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

TEST(OriginalString, ReproducesTheAuthoritysCadenaOfEveryFixtureByteForByte) {
    const auto& transforms = seal::SharedOriginalStrings();
    // The last name is a fiscal stamp as a document of its own, so a stamp is accepted as the root
    // too.
    for (const char* name : {"cfdi33-sealed-EKU9003173C9", "cfdi40-sealed-unstamped-EKU9003173C9",
                             "cfdi40-stamped-EKU9003173C9", "tfd11-standalone"}) {
        SCOPED_TRACE(name);
        // The whole file is compared, so a stray line break at the end of either text would fail.
        const std::string expected =
            ReadFile(FixturePath(std::string("cfdi/") + name + ".cadena-original.txt"));
        EXPECT_EQ(transforms.Of(Sample(name)), expected);
    }
}

TEST(OriginalString, WithholdingsOfBothVersionsGetTheirOwnTransform) {
    const std::string v1 =
        "<retenciones:Retenciones "
        "xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/1\""
        " Version=\"1.0\" NumCert=\"30001000000500003416\" FolioInt=\"7\""
        " FechaExp=\"2024-01-15T10:00:00-06:00\" CveRetenc=\"14\">"
        "<retenciones:Emisor RFCEmisor=\"EKU9003173C9\" NomDenRazSocE=\"ESCUELA KEMPER URGATE\"/>"
        "<retenciones:Receptor Nacionalidad=\"Nacional\"><retenciones:Nacional"
        " RFCRecep=\"COSC8001137NA\"/></retenciones:Receptor>"
        "<retenciones:Periodo MesIni=\"1\" MesFin=\"1\" Ejerc=\"2024\"/>"
        "<retenciones:Totales montoTotOperacion=\"100.00\" montoTotGrav=\"100.00\""
        " montoTotExent=\"0.00\" montoTotRet=\"10.00\"/></retenciones:Retenciones>";
    const std::string v1_cadena = seal::SharedOriginalStrings().Of(v1);
    // rfind with position 0 looks at the start of the text alone, so this is a test for a prefix.
    EXPECT_EQ(v1_cadena.rfind("||1.0|30001000000500003416|7|2024-01-15T10:00:00-06:00|14|", 0), 0u)
        << v1_cadena;
    EXPECT_NE(v1_cadena.find("|EKU9003173C9|ESCUELA KEMPER URGATE|"), std::string::npos);

    // Here CveRetenc is written before LugarExpRetenc, while the cadena expected below has 42501
    // before 14: the order comes from the transform and not from the document.
    const std::string v2 =
        "<retenciones:Retenciones "
        "xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/2\""
        " Version=\"2.0\" NoCertificado=\"30001000000500003416\" FechaExp=\"2024-01-15T10:00:00\""
        " CveRetenc=\"14\" LugarExpRetenc=\"42501\">"
        "<retenciones:Emisor RfcE=\"EKU9003173C9\" NomDenRazSocE=\"ESCUELA KEMPER URGATE\""
        " RegimenFiscalE=\"601\"/></retenciones:Retenciones>";
    const std::string v2_cadena = seal::SharedOriginalStrings().Of(v2);
    EXPECT_EQ(v2_cadena.rfind("||2.0|30001000000500003416|2024-01-15T10:00:00|42501|14|", 0), 0u)
        << v2_cadena;
}

TEST(OriginalString, RefusesDocumentsOfUnknownKindOrNotXml) {
    const auto& transforms = seal::SharedOriginalStrings();
    // A known namespace with an unsupported version, an unknown namespace with a known version,
    // and a root that is not closed. Each message must quote what was wrong.
    const std::pair<const char*, const char*> cases[] = {
        {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.2\"/>",
         "Version \"3.2\""},
        {"<cfdi:Comprobante xmlns:cfdi=\"http://example.com/cfd/4\" Version=\"4.0\"/>",
         "http://example.com/cfd/4"},
        {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\">",
         "not well-formed"},
    };
    for (const auto& [xml, reason] : cases) {
        SCOPED_TRACE(xml);
        try {
            transforms.Of(xml);
            ADD_FAILURE() << "accepted";
        } catch (const seal::SealError& error) {
            EXPECT_EQ(error.ErrorKind(), seal::SealError::Kind::Document);
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

TEST(OriginalString, AMissingTransformsFolderIsAClearError) {
    // Construction stands outside the try block, so it must succeed even without the folder; the
    // error is due when Of first needs a transform.
    const seal::OriginalStrings transforms("/nonexistent/transforms");
    try {
        transforms.Of(Sample("tfd11-standalone"));
        ADD_FAILURE() << "accepted";
    } catch (const seal::SealError& error) {
        EXPECT_EQ(error.ErrorKind(), seal::SealError::Kind::Transforms);
        // The path in the message tells the user which folder to supply.
        EXPECT_NE(std::string(error.what()).find("/nonexistent/transforms"), std::string::npos);
    }
}

}  // namespace
}  // namespace cfdi33::testing
