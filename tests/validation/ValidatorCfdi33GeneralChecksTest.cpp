// A CFDI 3.3 goes through the same general checks as a 4.0 (seal over the
// 3.3 cadena original, certificate, an earlier stamp, the date window); its
// matrix is not checked yet, and a note says so.
#include "tests/validation/support/TestCertificates.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// An hour after the sample's Fecha (2021-01-13T14:15:16).
constexpr const char* kInWindow = "2021-01-13T15:15:16";

// Fixes the stamping time so that the date window does not depend on the day the tests run.
ValidateOptions SealChecked(const std::string& now = kInWindow) {
    ValidateOptions options;
    options.now = now;
    options.check_seal = true;
    return options;
}

// Read on first use and then shared by the tests as a constant; edits are made on copies.
const std::string& Stamped33() {
    static const std::string xml = ReadValidationFixture("cfdi/cfdi33-sealed-EKU9003173C9.xml");
    return xml;
}

// The sample without its stamp: the stamp is outside the 3.3 cadena
// original, so the issuer's seal still verifies.
const std::string& Sealed33() {
    static const std::string xml = WithoutNode(Stamped33(), "//tfd:TimbreFiscalDigital");
    return xml;
}

// Copies the shared sample and empties the three seal attributes without removing them. The
// certificate test seals the result again with certificates of its own.
std::string Unsealed33() {
    std::string xml = Sealed33();
    for (const char* attribute : {"Sello", "NoCertificado", "Certificado"})
        xml = WithAttribute(xml, "/*", attribute, "");
    return xml;
}

// Having no findings is not enough: the report must also say what it left out, with 304 and 402
// listed as not checked and the matrix mentioned in a note.
TEST(Cfdi33GeneralChecks, ASealedDocumentPassesAndItsMatrixIsNotedAsNotChecked) {
    const auto report = ValidateForTest(Sealed33(), SealChecked());
    EXPECT_EQ(report.kind, "CFDI 3.3");
    EXPECT_THAT(report, NoFindings());
    EXPECT_THAT(report, IsNotChecked("304"));
    EXPECT_THAT(report, IsNotChecked("402"));
    EXPECT_THAT(report.notes, Contains(HasSubstr("CFDI 3.3 matrix is not checked")));
}

TEST(Cfdi33GeneralChecks, EachGeneralRuleRefusesWhatItNames) {
    struct Case {
        const char* name;
        std::string xml;
        std::string now;
        const char* code;
        const char* attribute;
    };
    // Each row carries its own stamping time. The Fecha of 2011 is paired with a time one hour
    // later, so it stays inside the date window and 403 does not depend on 401.
    const Case cases[] = {
        {"a stamped document, stamped again", Stamped33(), kInWindow, "307", ""},
        {"a Folio changed after sealing", WithAttribute(Sealed33(), "/*", "Folio", "168ABC"),
         kInWindow, "302", "Sello"},
        {"stamped years after its Fecha", Sealed33(), "2024-01-10T12:00:00", "401", "Fecha"},
        {"a Fecha before 2012", WithAttribute(Sealed33(), "/*", "Fecha", "2011-12-31T10:00:00"),
         "2011-12-31T11:00:00", "403", "Fecha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asks only that the finding be present. Editing a sealed value such as Fecha also upsets
        // the seal, so others may come with it.
        EXPECT_THAT(ValidateForTest(c.xml, SealChecked(c.now)), HasFinding(c.code, c.attribute));
    }
}

TEST(Cfdi33GeneralChecks, TheCertificateIsCheckedAsACsdOfTheAuthority) {
    struct Case {
        const char* name;
        TestCertificateShape shape;
        const char* code;
        const char* attribute;
    };
    // Each shape departs from the default in a single field, so the code expected can be put down
    // to that field.
    TestCertificateShape later;
    // Midnight UTC, some hours after the sample's Fecha of 14:15:16 on the 13th.
    later.not_before = 1610582400;  // 2021-01-14, the day after Fecha
    TestCertificateShape fiel;
    // Adds an enciphering use to the two signing ones, which a CSD does not have.
    fiel.key_usage = KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION | KU_KEY_ENCIPHERMENT;
    TestCertificateShape foreign;
    foreign.issuer_organisation = "SOME OTHER AUTHORITY";
    for (const Case& c : {Case{"valid only after Fecha", later, "305", "Fecha"},
                          Case{"not a CSD", fiel, "306", "Certificado"},
                          Case{"of another authority", foreign, "308", "Certificado"}}) {
        SCOPED_TRACE(c.name);
        const auto report =
            ValidateForTest(SealWith(Unsealed33(), MakeTestCertificate(c.shape)), SealChecked());
        EXPECT_THAT(report, HasFinding(c.code, c.attribute));
        // The document is sealed with the very certificate under test, so its seal must verify; a
        // 302 would mean that the refusal came from the sealing and not from the certificate's
        // shape.
        EXPECT_THAT(report, Not(HasFinding("302")));
    }
}

}  // namespace
}  // namespace cfdi33::testing
