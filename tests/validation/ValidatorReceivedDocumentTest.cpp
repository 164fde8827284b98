// A received document, one that carries the stamp issued for its seal,
// reviewed by its holder: judged as it stood when it was stamped
// (FechaTimbrado is the stamping time), its own stamp is no 307, and the
// stamp's SelloSAT is checked with the stamp certificate when given.
#include "seal/credentials/CsdCredentials.h"
#include "tests/validation/support/TestCertificates.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace cfdi33::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kStamp = "/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital";

const std::string& Received() {
    static const std::string xml = ReadValidationFixture("cfdi/cfdi40-stamped-EKU9003173C9.xml");
    return xml;
}

std::shared_ptr<const seal::Certificate> StampCertificate() {
    return std::make_shared<const seal::Certificate>(seal::Certificate::FromFile(
        ReadValidationFixture("cfdi/sat-certs/SPR190613I52_30001000000500003456.cer")));
}

// Reviewed years after it was stamped (2025-02-19T08:37:30), seal checked.
ValidateOptions Review(std::vector<std::shared_ptr<const seal::Certificate>> certificates = {}) {
    ValidateOptions options;
    options.now = "2027-01-05T12:00:00";
    options.check_seal = true;
    options.checked_for = validation::CheckedFor::Review;
    options.stamp_certificates = std::move(certificates);
    return options;
}

// Documents stamped in production and published by others: what the
// authority stamped must review as valid, whatever certificate authority of
// its issued the CSD (the 3.3 one names the authority as it is spelt).
TEST(ReceivedDocument, ProductionDocumentsReviewAsValid) {
    const auto stamp_certificate = std::make_shared<const seal::Certificate>(
        seal::Certificate::FromFile(ReadValidationFixture("public-cfdi/00001000000708361114.cer")));
    for (const char* name :
         {"public-cfdi/cfdi40-real-stamped.xml", "public-cfdi/cfdi33-real-stamped.xml"}) {
        const auto report =
            ValidateForTest(ReadValidationFixture(name), Review({stamp_certificate}));
        EXPECT_THAT(report, NoFindings()) << name;
    }
}

TEST(ReceivedDocument, IsValidAsItStoodWhenStampedAndItsStampsSealVerifies) {
    const auto report = ValidateForTest(Received(), Review({StampCertificate()}));
    EXPECT_THAT(report, NoFindings());
    EXPECT_THAT(report.notes, Not(Contains(HasSubstr("SelloSAT"))));

    // Without the stamp certificate, the stamp's seal is said once not to be
    // checked.
    const auto unverified = ValidateForTest(Received(), Review());
    EXPECT_THAT(unverified, NoFindings());
    int notes = 0;
    for (const auto& note : unverified.notes)
        if (note.find("SelloSAT") != std::string::npos) ++notes;
    EXPECT_EQ(notes, 1) << ::testing::PrintToString(unverified.notes);

    // The same document sent for stamping again has a previous stamp.
    ValidateOptions stamping = Review();
    stamping.checked_for = validation::CheckedFor::Stamping;
    EXPECT_THAT(ValidateForTest(Received(), stamping), HasFinding("307"));
}

TEST(ReceivedDocument, AStampThatWasAlteredOrForgedDoesNotVerify) {
    TestCertificateShape forger;
    forger.number = "30001000000500003456";  // the stamp certificate's number
    const auto forged = std::make_shared<const seal::Certificate>(
        seal::Certificate::FromFile(MakeTestCertificate(forger).der));
    struct Case {
        const char* name;
        std::string xml;
        std::shared_ptr<const seal::Certificate> certificate;
    };
    const Case cases[] = {
        {"another UUID",
         WithAttribute(Received(), kStamp, "UUID", "6F35D3B5-3651-5370-BC2C-14CDBE384CD8"),
         StampCertificate()},
        {"another FechaTimbrado",
         WithAttribute(Received(), kStamp, "FechaTimbrado", "2025-02-19T08:40:00"),
         StampCertificate()},
        {"checked with a certificate of the same number and another key", Received(), forged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = ValidateForTest(c.xml, Review({c.certificate}));
        ASSERT_THAT(report, HasFinding("302", "SelloSAT"));
        EXPECT_EQ(report.findings.front().node, kStamp);
        EXPECT_THAT(report, Not(HasFinding("307")));
    }
    // A certificate of another number leaves the stamp unchecked, not refused.
    const auto other = ValidateForTest(
        Received(), Review({std::make_shared<const seal::Certificate>(seal::Certificate::FromFile(
                        ReadValidationFixture("csd/EKU9003173C9_30001000000500003416.cer")))}));
    EXPECT_THAT(other, NoFindings());
    EXPECT_THAT(other.notes, Contains(HasSubstr("numbered 30001000000500003456")));
}

// The seal checks off, so that Fecha and FechaTimbrado can be moved.
TEST(ReceivedDocument, FechaTimbradoIsTheStampingTimeOfTheDateWindow) {
    ValidateOptions options = Review();
    options.check_seal = false;
    struct Case {
        const char* fecha;
        const char* stamped_at;
        bool refused;
    };
    // Clear of the margins the place of issue's zone adds to the window.
    for (const Case& c : {Case{"2025-02-16T12:00:00", "2025-02-19T08:37:30", false},
                          Case{"2025-02-15T12:00:00", "2025-02-19T08:37:30", true},
                          Case{"2025-02-19T08:32:29", "2025-02-23T08:37:30", true}}) {
        SCOPED_TRACE(std::string(c.fecha) + " stamped " + c.stamped_at);
        const auto report = ValidateForTest(
            WithAttribute(WithAttribute(Received(), "/cfdi:Comprobante", "Fecha", c.fecha), kStamp,
                          "FechaTimbrado", c.stamped_at),
            options);
        if (c.refused)
            EXPECT_THAT(report, HasFinding("401", "Fecha"));
        else
            EXPECT_THAT(report, Not(HasFinding("401")));
        EXPECT_THAT(report, Not(HasFinding("307")));
    }
}

TEST(ReceivedDocument, AStampNotIssuedForItsSealOrASecondStampIsStillRefused) {
    const auto foreign =
        ValidateForTest(WithAttribute(Received(), kStamp, "SelloCFD", "AAAA"), Review());
    ASSERT_THAT(foreign, HasFinding("307"));
    EXPECT_THAT(foreign.findings.front().found, HasSubstr("SelloCFD is not this document's Sello"));
    // Not its own, the stamp gives no stamping time: the date window is the
    // review's time.
    EXPECT_THAT(foreign, HasFinding("401"));

    // The sample 3.3 carries a stamp of another document.
    ValidateOptions options33 = Review();
    options33.now = "2021-01-13T15:00:00";
    EXPECT_THAT(
        ValidateForTest(ReadValidationFixture("cfdi/cfdi33-sealed-EKU9003173C9.xml"), options33),
        FirstFindingIs("307"));

    // The same stamp twice: the second is a stamp of its own.
    std::string twice = ReadValidationFixture("cfdi/tfd11-standalone.xml");
    twice.erase(0, twice.find("<tfd:"));
    const auto second = ValidateForTest(
        WithChild(Received(), "/cfdi:Comprobante/cfdi:Complemento", twice), Review());
    ASSERT_THAT(second, FirstFindingIs("307"));
    EXPECT_EQ(second.findings.size(), 1u);
    EXPECT_EQ(second.findings.front().found, "a second TimbreFiscalDigital");
}

}  // namespace
}  // namespace cfdi33::testing
