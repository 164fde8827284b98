/*
 * Runs VerifyDocument on sample documents, untouched and edited, and reads the resulting report by
 * check name. The issuer's certificate is taken from the document itself, whereas the one that
 * signed the fiscal stamp is passed in as a pointer that may be null. The tests look up single
 * checks as well as the overall result, because a failure must point at the right check.
 */
#include "seal/SealVerification.h"
#include "seal/shared/SealError.h"
#include "tests/seal/SealFixtures.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Returns a pointer into the report, so the report must be a named variable that outlives it. Null
// means the check was not made at all, which differs from a check that failed.
const seal::VerificationCheck* Find(const seal::VerificationReport& report, const char* name) {
    for (const auto& check : report.checks)
        if (check.name == name) return &check;
    return nullptr;
}

// One line per failed check, for the message of an assertion; empty when everything passed.
std::string Failures(const seal::VerificationReport& report) {
    std::string text;
    for (const auto& check : report.checks)
        if (!check.passed) text += check.name + ": " + check.reason + "\n";
    return text;
}

const seal::Certificate& AuthorityStampCertificate() {
    // Loaded on the first call and kept until the program ends, so tests can hand out its address
    // freely.
    static const seal::Certificate certificate = seal::Certificate::FromFile(
        ReadFile(FixturePath("cfdi/sat-certs/SPR190613I52_30001000000500003456.cer")));
    return certificate;
}

TEST(Verification, TheStampedSamplePassesEveryCheckWithTheAuthoritysCertificate) {
    const auto report =
        seal::VerifyDocument(Sample("cfdi40-stamped-EKU9003173C9"), seal::SharedOriginalStrings(),
                             &AuthorityStampCertificate());
    EXPECT_TRUE(report.AllPassed()) << Failures(report);
    // A report passes even if a check is absent from it, so the presence of each one is tested
    // separately.
    for (const char* name : {"seal", "certificate_number", "stamp_sello_cfd",
                             "stamp_certificate_number", "stamp_sello_sat"})
        EXPECT_NE(Find(report, name), nullptr) << name;
    // A stamp on its own, without the invoice around it, must verify as well.
    const auto alone = seal::VerifyDocument(
        Sample("tfd11-standalone"), seal::SharedOriginalStrings(), &AuthorityStampCertificate());
    EXPECT_TRUE(alone.AllPassed()) << Failures(alone);
}

TEST(Verification, AnEditedCopyFailsNamingTheCheck) {
    const std::string stamped = Sample("cfdi40-stamped-EKU9003173C9");
    const std::string receiver = AttributeIn(stamped, "Nombre");
    struct Case {
        const char* name;
        std::string xml;
        const char* failing;
    };
    // Each edit aims at one check. The leading space in the first keeps SubTotal from matching,
    // and the inserted digit turns 200.00 into 1200.00, for example. The stamp date moves back a
    // century, which breaks only text covered by the authority's signature.
    const std::vector<Case> cases = {
        {"a changed Total", Replaced(stamped, " Total=\"", " Total=\"1"), "seal"},
        {"a changed certificate number",
         Replaced(stamped, "NoCertificado=\"30001000000500003416\"",
                  "NoCertificado=\"30001000000500003417\""),
         "certificate_number"},
        {"a changed stamp date", Replaced(stamped, "FechaTimbrado=\"20", "FechaTimbrado=\"19"),
         "stamp_sello_sat"},
        {"a changed SelloCFD", Replaced(stamped, "SelloCFD=\"", "SelloCFD=\"A"), "stamp_sello_cfd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = seal::VerifyDocument(c.xml, seal::SharedOriginalStrings(),
                                                 &AuthorityStampCertificate());
        EXPECT_FALSE(report.AllPassed());
        // Only the named check is examined; an edit may make others fail too.
        const auto* check = Find(report, c.failing);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->passed);
        EXPECT_FALSE(check->reason.empty());
    }
}

// Without that certificate the stamp's signature cannot be checked, and this must count as not
// passed rather than be skipped. The issuer's seal is unaffected, and the reason names the option
// that supplies the certificate.
TEST(Verification, WithoutTheStampingCertificateTheStampIsNotPassed) {
    const auto report = seal::VerifyDocument(Sample("cfdi40-stamped-EKU9003173C9"),
                                             seal::SharedOriginalStrings(), nullptr);
    EXPECT_FALSE(report.AllPassed());
    EXPECT_TRUE(Find(report, "seal")->passed);
    const auto* stamp = Find(report, "stamp_sello_sat");
    ASSERT_NE(stamp, nullptr);
    EXPECT_NE(stamp->reason.find("--stamp-cert"), std::string::npos);
}

// The issuer's seal on this sample is valid, but the stamp inside it belongs to something else, so
// both signature checks on the stamp must fail even with the authority's certificate at hand.
TEST(Verification, TheStampOfThe33SampleIsNotItsOwn) {
    const auto report =
        seal::VerifyDocument(Sample("cfdi33-sealed-EKU9003173C9"), seal::SharedOriginalStrings(),
                             &AuthorityStampCertificate());
    EXPECT_TRUE(Find(report, "seal")->passed);
    EXPECT_FALSE(Find(report, "stamp_sello_cfd")->passed);
    EXPECT_FALSE(Find(report, "stamp_sello_sat")->passed);
}

}  // namespace
}  // namespace cfdi33::testing
