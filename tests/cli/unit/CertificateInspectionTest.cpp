/*
 * Runs the certificate inspection on the test CSD files: the fields read from a certificate, the
 * match between certificate and key, and the refusal of bad input. The helpers build paths from a
 * stem shared by the .cer and .key of a pair, and one password file serves all the keys.
 */
#include "cli/sealing/CertificateInspection.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

const std::string kCsdDir = std::string(CFDI33_FIXTURES_DIR) + "/csd/";

std::string Csd(const std::string& stem, const char* extension) {
    return ReadWholeFile(kCsdDir + stem + extension);
}

std::string Password() { return ReadWholeFile(kCsdDir + "password.txt"); }

TEST(CertificateInspection, ReadsTheTestCsds) {
    struct Expected {
        const char* stem;
        const char* rfc;
        const char* name;
        const char* number;
        const char* from;
        const char* to;
    };
    // Each stem joins the RFC and the certificate number with an underscore, and both must come
    // out of the certificate again. The ampersand of H&E951128469 has to appear plain, not
    // escaped. Some validity periods ended in 2020 or 2023, so inspection must not depend on the
    // current date.
    const Expected table[] = {
        {"EKU9003173C9_30001000000500003416", "EKU9003173C9", "ESCUELA KEMPER URGATE SA DE CV",
         "30001000000500003416", "2023-05-18T11:43:51Z", "2027-05-18T11:43:51Z"},
        {"H&E951128469_30001000000400002463", "H&E951128469", "HERRERIA & ELECTRICOS S DE CV",
         "30001000000400002463", "2019-06-20T20:55:08Z", "2023-06-20T20:55:08Z"},
        {"CACX7605101P8_30001000000400002451", "CACX7605101P8", "XOCHILT CASAS CHAVEZ",
         "30001000000400002451", "2019-06-17T23:25:49Z", "2023-06-17T23:25:49Z"},
        {"LAN7008173R5_20001000000300022815", "LAN7008173R5", "CINDEMEX SA DE CV",
         "20001000000300022815", "2016-10-25T21:52:11Z", "2020-10-25T21:52:11Z"},
    };
    for (const Expected& e : table) {
        const CertificateSummary summary = InspectCertificate(Csd(e.stem, ".cer"));
        EXPECT_EQ(summary.Rfc, e.rfc) << e.stem;
        EXPECT_EQ(summary.Name, e.name) << e.stem;
        EXPECT_EQ(summary.CertificateNumber, e.number) << e.stem;
        EXPECT_EQ(summary.ValidFrom, e.from) << e.stem;
        EXPECT_EQ(summary.ValidTo, e.to) << e.stem;
        EXPECT_TRUE(KeyMatchesCertificate(Csd(e.stem, ".cer"), Csd(e.stem, ".key"), Password()))
            << e.stem;
    }
}

// A key of another certificate that opens with the password is an ordinary answer, false. A key
// that cannot be opened is a CliFailure, so callers can tell the two apart.
TEST(CertificateInspection, TellsAForeignKeyFromAWrongPassword) {
    const std::string certificate = Csd("EKU9003173C9_30001000000500003416", ".cer");
    EXPECT_FALSE(KeyMatchesCertificate(
        certificate, Csd("CACX7605101P8_30001000000400002451", ".key"), Password()));
    try {
        KeyMatchesCertificate(certificate, Csd("EKU9003173C9_30001000000500003416", ".key"),
                              "wrong");
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so
        // it does not land in the catch below.
        ADD_FAILURE() << "a wrong password opened the key";
    } catch (const CliFailure& failure) {
        EXPECT_EQ(failure.Code(), kExitCsdError);
        // The message must mention the password, since the exit code is the same one that a
        // non-certificate gives.
        EXPECT_NE(std::string(failure.what()).find("password"), std::string::npos);
    }
}

TEST(CertificateInspection, RefusesWhatIsNoCertificate) {
    // Besides plain junk, a real key file is tried, as a user may swap the two files. Both must
    // end in the same failure code.
    for (const std::string& bytes :
         {std::string("junk"), Csd("EKU9003173C9_30001000000500003416", ".key")}) {
        try {
            InspectCertificate(bytes);
            ADD_FAILURE() << "accepted a non-certificate";
        } catch (const CliFailure& failure) {
            EXPECT_EQ(failure.Code(), kExitCsdError);
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
