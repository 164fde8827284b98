/*
 * Checks the query text built from four values and the reading of those values from a document.
 * Issuer, receiver, total and UUID become re, rr, tt and id, in that order, and a document without
 * a stamp must throw.
 */
#include "cli/service/StatusQueryText.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

TEST(StatusQueryText, EncodesValuesSoAnAmpersandStaysInsideItsRfc) {
    // A bare ampersand would end the re value after H and start another parameter. Written as %26
    // it remains part of the RFC.
    EXPECT_EQ(
        BuildStatusQuery(
            {"H&E951128469", "XAXX010101000", "1000.50", "6F35D3B5-3651-5370-BC2C-14CDBE384CD7"}),
        "?re=H%26E951128469&rr=XAXX010101000&tt=1000.50&id=6F35D3B5-3651-5370-BC2C-14CDBE384CD7");
}

TEST(StatusQueryText, ReadsTheValuesOfAStampedDocument) {
    const StatusQueryValues values = StatusQueryFromDocument(
        ReadWholeFile(std::string(CFDI33_FIXTURES_DIR) + "/cfdi/cfdi40-stamped-EKU9003173C9.xml"));
    EXPECT_EQ(values.issuer_rfc, "EKU9003173C9");
    EXPECT_FALSE(values.receiver_rfc.empty());
    EXPECT_FALSE(values.total.empty());
    EXPECT_EQ(values.uuid, "6F35D3B5-3651-5370-BC2C-14CDBE384CD7");
}

TEST(StatusQueryText, AnUnstampedDocumentHasNoStatus) {
    EXPECT_THROW(
        StatusQueryFromDocument(ReadWholeFile(std::string(CFDI33_FIXTURES_DIR) +
                                              "/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml")),
        CliFailure);
}

}  // namespace
}  // namespace cfdi33::testing
