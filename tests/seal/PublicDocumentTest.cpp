// Documents sealed and stamped by others (testdata/public-cfdi): every seal
// verifies, and those sealed with a test CSD are sealed again byte for byte.
#include "document/TaxDocument.h"
#include "seal/DocumentSealer.h"
#include "seal/SealVerification.h"
#include "seal/credentials/SealSignature.h"
#include "seal/shared/SealError.h"
#include "seal/xml/RootAttributes.h"
#include "tests/seal/SealFixtures.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

std::string PublicDocument(const std::string& name) {
    return ReadFile(FixturePath("public-cfdi/" + name + ".xml"));
}

// Lists each check with its outcome and reason, as the message of a failed expectation.
std::string Failures(const seal::VerificationReport& report) {
    std::string text;
    for (const auto& check : report.checks)
        text += (check.passed ? "passed " : "FAILED ") + check.name + ": " + check.reason + "\n";
    return text;
}

// A check missing from the report counts as not passed, so the EXPECT_TRUE calls below also demand
// that the check was made.
bool Passed(const seal::VerificationReport& report, const std::string& name) {
    for (const auto& check : report.checks)
        if (check.name == name) return check.passed;
    return false;
}

TEST(PublicDocuments, EverySealVerifiesAndEveryStampWhoseCertificateIsHere) {
    // This certificate belongs to the stamp of the CFDI 4.0 document; the other stamped documents
    // are verified without one.
    const auto stamp_certificate =
        seal::Certificate::FromFile(ReadFile(FixturePath("public-cfdi/00001000000708361114.cer")));
    // The two flags decide how much can be demanded: stamped asks for the match of SelloCFD, and
    // stamp_certificate_here allows the stamp's signature to be checked.
    struct Case {
        const char* name;
        const char* kind;
        bool stamp_certificate_here;
        bool stamped;
    };
    const Case cases[] = {
        {"cfdi40-real-stamped", "CFDI 4.0", true, true},
        {"cfdi33-real-stamped", "CFDI 3.3", false, true},
        {"retenciones10-real-stamped", "Retenciones 1.0", false, true},
        {"retenciones10-sealed", "Retenciones 1.0", false, false},
        {"retenciones20-sealed", "Retenciones 2.0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report =
            seal::VerifyDocument(PublicDocument(c.name), seal::SharedOriginalStrings(),
                                 c.stamp_certificate_here ? &stamp_certificate : nullptr);
        EXPECT_EQ(report.kind, c.kind);
        for (const char* name : {"seal", "certificate_number", "certificate_issuer"})
            EXPECT_TRUE(Passed(report, name)) << name << "\n" << Failures(report);
        if (c.stamped) {
            EXPECT_TRUE(Passed(report, "stamp_sello_cfd")) << Failures(report);
        }
        // A stamped document without its certificate is left out here, as its stamp's signature
        // can't be confirmed. For cfdi33-real-stamped both halves are false, so its named checks
        // above have to do.
        if (c.stamp_certificate_here || !c.stamped) {
            EXPECT_TRUE(report.AllPassed()) << Failures(report);
        }
    }
}

TEST(PublicDocuments, WithholdingsSealedWithTheTestCsdAreSealedAgainByteForByte) {
    const auto key = CsdKey();
    for (const char* name : {"retenciones10-sealed", "retenciones20-sealed"}) {
        SCOPED_TRACE(name);
        const std::string original = PublicDocument(name);
        // Equal bytes need three things: the same cadena, a signature that comes out the same for
        // the same key and text, and attributes replaced in place without touching the rest.
        const auto sealed = seal::SealDocument(original, CsdCertificate(), key.get(),
                                               seal::SharedOriginalStrings());
        EXPECT_EQ(sealed.xml, original);
        // FechaExp, with or without its UTC offset, is read: these documents
        // are dated before the test certificate was issued, and that is said.
        ASSERT_EQ(sealed.warnings.size(), 1U);
        // Sealing goes ahead despite the date; the mismatch is a warning and not a SealError.
        EXPECT_NE(sealed.warnings[0].find("not valid at the document's date"), std::string::npos)
            << sealed.warnings[0];
    }
}

TEST(PublicDocuments, Retenciones10IsSha1AndAnSha256SealOfItFails) {
    const std::string original = PublicDocument("retenciones10-sealed");
    const auto key = CsdKey();
    const std::string cadena = seal::SharedOriginalStrings().Of(original);
    // Signing the cadena with SHA-1 gives exactly the Sello in the file, which shows both the
    // digest in use and that the cadena is right.
    EXPECT_EQ(seal::SignText(key.get(), cadena, seal::SealDigest::Sha1),
              AttributeIn(original, "Sello"));
    // Same key and same cadena, with the digest alone changed. The cadena needs no second
    // computation, since Sello is not part of it.
    const std::string sha256 = seal::SetRootAttribute(
        original, "Sello", seal::SignText(key.get(), cadena, seal::SealDigest::Sha256));
    EXPECT_FALSE(
        Passed(seal::VerifyDocument(sha256, seal::SharedOriginalStrings(), nullptr), "seal"));
}

TEST(PublicDocuments, TheFiscalStamp10CadenaUsesItsOwnAttributeNames) {
    // The stamp is reached through the parsed document, and the pointer is null when there is
    // none, hence the assertion before it is used.
    const auto document = seal::ParseTaxDocument(PublicDocument("retenciones10-real-stamped"));
    ASSERT_NE(document.FiscalStamp(), nullptr);
    // The copy makes the stamp the root of its own document, so the transform sees it alone and
    // not the withholding around it.
    auto alone = seal::XmlDocument::CopyOf(document.FiscalStamp());
    const std::string cadena =
        seal::SharedOriginalStrings().Of(alone, seal::DocumentKind::FiscalStamp10);
    // The fourth field is the stamp's copy of the seal. Comparing it with document.Seal() also
    // shows that the stamp belongs to this document.
    EXPECT_EQ(cadena, "||1.0|48C4CE37-E218-4AAE-97BE-20634A36C628|2021-02-05T17:36:46|" +
                          document.Seal() + "|00001000000503270882||");
}

}  // namespace
}  // namespace cfdi33::testing
