// The general checks a provider makes before the matrices, on documents
// sealed for the test with the authority's test CSD or with certificates
// made to differ from a CSD in one way.
#include "common/Base64Codec.h"
#include "tests/validation/support/TestCertificates.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace cfdi33::testing {
namespace {

using ::testing::AllOf;
using ::testing::Not;

// The default is two hours after the invoice's Fecha of 10:00:00, well inside the date window, so
// 401 stays out of tests about other rules.
ValidateOptions SealChecked(const std::string& now = "2024-01-10T12:00:00") {
    ValidateOptions options;
    options.now = now;
    options.check_seal = true;
    return options;
}

// Sealed once, on first use, and shared; tests that alter it work on the copy WithAttribute
// returns.
const std::string& SealedInvoice() {
    static const std::string sealed = SealWithTestCsd(ReadValidationFixture("cfdi40-ingreso.xml"));
    return sealed;
}

TEST(GeneralChecks, ASealedInvoicePassesAndRevocationIsNotChecked) {
    const auto report = ValidateForTest(SealedInvoice(), SealChecked());
    EXPECT_THAT(report, NoFindings());
    EXPECT_THAT(report, IsNotChecked("304"));
    EXPECT_THAT(report, IsNotChecked("402"));

    // The authority's own sample, sealed by its issuer.
    const auto sample =
        ValidateForTest(ReadValidationFixture("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml"),
                        SealChecked("2023-06-18T20:00:00"));
    // Only general codes are listed, so this says nothing about what the matrix rules find in the
    // sample. 304 and 402 are left out of the list.
    for (const char* code : {"301", "302", "303", "305", "306", "307", "308", "401", "403"})
        EXPECT_THAT(sample, Not(HasFinding(code)));
}

TEST(GeneralChecks, AChangedDocumentNoLongerMatchesItsSeal) {
    // Folio is part of what the seal covers, and Sello is left as it was, so the two no longer
    // agree.
    const auto report = ValidateForTest(
        WithAttribute(SealedInvoice(), "/cfdi:Comprobante", "Folio", "1002"), SealChecked());
    EXPECT_THAT(report, HasFinding("302", "Sello"));
    EXPECT_THAT(report, FirstFindingIs("302"));
    // Without the seal checks the same document passes them.
    EXPECT_THAT(
        ValidateForTest(WithAttribute(SealedInvoice(), "/cfdi:Comprobante", "Folio", "1002")),
        Not(HasFinding("302")));
    // An unsealed document fails the seal check.
    EXPECT_THAT(ValidateForTest(ReadValidationFixture("cfdi40-ingreso.xml"), SealChecked()),
                HasFinding("302"));
}

TEST(GeneralChecks, ACertificateOfAnotherRfcIsNotTheIssuers) {
    TestCertificateShape shape;
    shape.rfc = "URE180429TM6";
    const TestCertificate other = MakeTestCertificate(shape);
    // Sealed by hand as the sealer refuses a certificate of another RFC.
    const std::string xml = WithAttribute(SealedInvoice(), "/cfdi:Comprobante", "Certificado",
                                          std::string(tools::EncodeBase64(other.der)));
    // Only the certificate was swapped; Sello is still the one made with the test CSD. Other
    // findings may therefore accompany the 303, and just its presence is asserted.
    const auto report = ValidateForTest(xml, SealChecked());
    EXPECT_THAT(report, HasFinding("303", "Certificado"));
}

TEST(GeneralChecks, FechaOutsideTheCertificatesValidity) {
    TestCertificateShape shape;
    // Midnight UTC. The invoice's Fecha, 10:00 central time on the 10th, is 16:00 UTC, so it falls
    // eight hours before the certificate becomes valid.
    shape.not_before = 1704931200;  // 2024-01-11
    const TestCertificate later = MakeTestCertificate(shape);
    const auto report = ValidateForTest(
        SealWith(ReadValidationFixture("cfdi40-ingreso.xml"), later), SealChecked());
    EXPECT_THAT(report, HasFinding("305", "Fecha"));
    // The certificate is otherwise in order and did make the seal, so the validity dates must be
    // the only certificate rule to object.
    EXPECT_THAT(report,
                AllOf(Not(HasFinding("302")), Not(HasFinding("303")), Not(HasFinding("306"))));
}

TEST(GeneralChecks, ACertificateThatAlsoEnciphersIsNotACsd) {
    TestCertificateShape fiel;
    // The first two bits are for signing; the other two, for enciphering data and agreeing keys,
    // are what a CSD must not carry.
    fiel.key_usage =
        KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION | KU_DATA_ENCIPHERMENT | KU_KEY_AGREEMENT;
    const auto report = ValidateForTest(
        SealWith(ReadValidationFixture("cfdi40-ingreso.xml"), MakeTestCertificate(fiel)),
        SealChecked());
    EXPECT_THAT(report, HasFinding("306", "Certificado"));
    EXPECT_THAT(report,
                AllOf(Not(HasFinding("302")), Not(HasFinding("303")), Not(HasFinding("308"))));

    // The opposite case: with no usage bits at all the certificate is refused too, so the rule
    // also requires the signing uses and does not merely forbid the extra ones.
    TestCertificateShape no_usage;
    no_usage.key_usage = 0;
    EXPECT_THAT(ValidateForTest(SealWith(ReadValidationFixture("cfdi40-ingreso.xml"),
                                         MakeTestCertificate(no_usage)),
                                SealChecked()),
                HasFinding("306"));
}

TEST(GeneralChecks, ACertificateOfAnotherAuthorityIsRefused) {
    TestCertificateShape shape;
    shape.issuer_organisation = "SOME OTHER AUTHORITY";
    const auto report = ValidateForTest(
        SealWith(ReadValidationFixture("cfdi40-ingreso.xml"), MakeTestCertificate(shape)),
        SealChecked());
    EXPECT_THAT(report, HasFinding("308", "Certificado"));
    // The seal verifies and the key usage is right, so the issuer's organisation alone accounts
    // for the refusal.
    EXPECT_THAT(report, AllOf(Not(HasFinding("302")), Not(HasFinding("306"))));
}

TEST(GeneralChecks, AnEarlierStampIsRefusedWhateverTheSealChecks) {
    // Only the stamping time is given and the seal checks are not asked for, yet the stamp must
    // still be found.
    const auto report =
        ValidateForTest(ReadValidationFixture("cfdi/cfdi40-stamped-EKU9003173C9.xml"),
                        ValidateOptions{"2025-02-19T09:00:00"});
    EXPECT_THAT(report, FirstFindingIs("307"));
    // The finding has to point at the stamp itself, not at the document as a whole.
    EXPECT_EQ(report.findings.front().node,
              "/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital");
}

// Fecha 2024-01-10T10:00:00 in Hidalgo (central time, UTC-6) against
// stamping times in central time: 72 hours back and 5 minutes ahead are in.
TEST(GeneralChecks, FechaWithinSeventyTwoHoursBeforeAndFiveMinutesAfterTheStampingTime) {
    const std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    struct Case {
        const char* now;
        bool refused;
    };
    // Each limit is tried on the second and one second past it. From 10:00:00 on the 10th, 72
    // hours end at 10:00:00 on the 13th, which passes, and 10:00:01 does not. At 09:55:00 Fecha is
    // exactly five minutes ahead and passes; at 09:54:59 it is five minutes and one second ahead
    // and is refused.
    for (const Case& c : {Case{"2024-01-13T10:00:00", false}, Case{"2024-01-13T10:00:01", true},
                          Case{"2024-01-10T09:55:00", false}, Case{"2024-01-10T09:54:59", true},
                          Case{"2024-01-10T10:00:00", false}}) {
        const auto report = ValidateForTest(xml, ValidateOptions{c.now});
        if (c.refused)
            EXPECT_THAT(report, HasFinding("401", "Fecha")) << c.now;
        else
            EXPECT_THAT(report, Not(HasFinding("401"))) << c.now;
    }
}

TEST(GeneralChecks, FechaMustBeAfterTheFirstOfJanuary2012) {
    const std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    struct Case {
        const char* fecha;
        bool refused;
    };
    // The limit itself is refused: midnight of 1 January 2012 fails and one second later passes.
    for (const Case& c : {Case{"2011-12-31T23:59:59", true}, Case{"2012-01-01T00:00:00", true},
                          Case{"2012-01-01T00:00:01", false}}) {
        // The stamping time is set equal to Fecha, so the gap between them is zero and the date
        // window plays no part.
        const auto report = ValidateForTest(
            WithAttribute(xml, "/cfdi:Comprobante", "Fecha", c.fecha), ValidateOptions{c.fecha});
        if (c.refused)
            EXPECT_THAT(report, HasFinding("403", "Fecha")) << c.fecha;
        else
            EXPECT_THAT(report, Not(HasFinding("403"))) << c.fecha;
    }
}

TEST(GeneralChecks, TheIssuerMustBeInTheRegistryGiven) {
    const std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    // The two registries differ only in whether they hold EKU9003173C9, the invoice's issuer. The
    // other RFC is in both, so the unlisted case is a registry that lacks this issuer and not an
    // empty one.
    const auto listed = MakeTestValidator(
        std::make_shared<validation::TaxpayerRegistry>(validation::TaxpayerRegistry::Parse(
            "EKU9003173C9,1,No,No\nURE180429TM6,1,No,No\n", "test")));
    const auto unlisted = MakeTestValidator(std::make_shared<validation::TaxpayerRegistry>(
        validation::TaxpayerRegistry::Parse("URE180429TM6,1,No,No\n", "test")));
    ValidateOptions options;
    // The options hold a plain pointer, so the validator must outlive the call; listed and
    // unlisted own theirs until the test ends.
    options.validator = listed.get();
    // Absence of a 402 finding alone could mean that the rule was skipped, so it must not be
    // reported as not checked either.
    EXPECT_THAT(ValidateForTest(xml, options),
                AllOf(Not(HasFinding("402")), Not(IsNotChecked("402"))));
    options.validator = unlisted.get();
    EXPECT_THAT(ValidateForTest(xml, options), HasFinding("402", "Rfc"));
    // With no registry given the answer is neither a pass nor a refusal: 402 is reported as not
    // checked.
    EXPECT_THAT(ValidateForTest(xml), IsNotChecked("402"));
}

}  // namespace
}  // namespace cfdi33::testing
