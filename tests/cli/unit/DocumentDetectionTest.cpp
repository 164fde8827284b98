/*
 * Gives whole documents to DetectDocument and checks the type, label, issuer and stamp it reports.
 * Fixture files cover ordinary documents, while inline texts cover how namespace and Version
 * together decide the type. A refusal must arrive as a CliFailure with the local error code.
 */
#include "cli/documents/DocumentDetection.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

const std::string kCfdiDir = std::string(CFDI33_FIXTURES_DIR) + "/cfdi/";

TEST(DocumentDetection, RecognisesTheSampleDocuments) {
    const DetectedDocument v33 =
        DetectDocument(ReadWholeFile(kCfdiDir + "cfdi33-sealed-EKU9003173C9.xml"));
    EXPECT_EQ(v33.Type, CFDI33::CFDI_3_3);
    EXPECT_TRUE(v33.Stamped);

    const DetectedDocument v40 =
        DetectDocument(ReadWholeFile(kCfdiDir + "cfdi40-sealed-unstamped-EKU9003173C9.xml"));
    EXPECT_EQ(v40.Type, CFDI33::CFDI_4_0);
    EXPECT_EQ(v40.Label, "CFDI 4.0");
    EXPECT_FALSE(v40.Stamped);
    EXPECT_EQ(v40.IssuerRfc, "EKU9003173C9");

    const DetectedDocument stamped =
        DetectDocument(ReadWholeFile(kCfdiDir + "cfdi40-stamped-EKU9003173C9.xml"));
    EXPECT_TRUE(stamped.Stamped);
    EXPECT_EQ(stamped.StampUuid, "6F35D3B5-3651-5370-BC2C-14CDBE384CD7");
}

TEST(DocumentDetection, GoesByNamespaceAndVersionNotByPrefix) {
    // The prefix is r and the issuer sits in RFCEmisor, not in the Rfc attribute a Comprobante's
    // Emisor uses, yet type and issuer must both be found.
    const DetectedDocument withholding = DetectDocument(
        "<r:Retenciones xmlns:r=\"http://www.sat.gob.mx/esquemas/retencionpago/1\" Version=\"1.0\">"
        "<r:Emisor RFCEmisor=\"EKU9003173C9\"/></r:Retenciones>");
    EXPECT_EQ(withholding.Type, CFDI33::CFDI_RETENCIONES_1_0);
    EXPECT_EQ(withholding.IssuerRfc, "EKU9003173C9");

    const DetectedDocument unprefixed =
        DetectDocument("<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\"/>");
    EXPECT_EQ(unprefixed.Type, CFDI33::CFDI_3_3);
}

TEST(DocumentDetection, RejectsWhatCannotBeStamped) {
    // After the text that is no XML, each case is wrong in one point: version 3.2 under cfd/3,
    // version 3.3 under cfd/4, a foreign namespace with a familiar prefix, and another root
    // element.
    const char* cases[] = {
        "not xml at all",
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.2\"/>",
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"3.3\"/>",
        "<cfdi:Comprobante xmlns:cfdi=\"http://example.com/cfd/4\" Version=\"4.0\"/>",
        "<Cancelacion xmlns=\"http://cancelacfd.sat.gob.mx\"/>",
    };
    for (const char* xml : cases) {
        try {
            DetectDocument(xml);
            // ADD_FAILURE records the failure without throwing, so the loop goes on to the
            // remaining texts.
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const CliFailure& failure) {
            EXPECT_EQ(failure.Code(), kExitLocalError) << xml;
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
