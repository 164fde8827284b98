// A draft (no Sello, NoCertificado or Certificado, absent or empty) reviewed
// by its holder gets every check but the seal's, its schema included; sent
// for stamping it is still refused for what it lacks.
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

std::string WithoutSeal(std::string xml, bool written_empty) {
    for (const char* attribute : {"Sello", "NoCertificado", "Certificado"})
        xml = written_empty ? WithAttribute(xml, "/*", attribute, "")
                            : WithoutAttribute(xml, "/*", attribute);
    return xml;
}

// A SubTotal that is not the sum of the concepts' Importe.
std::string WrongSubTotal() {
    return WithAttribute(ReadValidationFixture("cfdi40-ingreso.xml"), "/cfdi:Comprobante",
                         "SubTotal", "1500.01");
}

ValidateOptions Review(bool check_seal) {
    ValidateOptions options;
    options.check_seal = check_seal;
    options.checked_for = validation::CheckedFor::Review;
    return options;
}

TEST(Draft, ReviewedItGetsEveryCheckButTheSealsAndSaysSoOnce) {
    for (const bool written_empty : {false, true}) {
        for (const bool check_seal : {true, false}) {
            SCOPED_TRACE(std::string(written_empty ? "written empty" : "absent") +
                         (check_seal ? ", seal check on" : ", seal check off"));
            const auto valid = ValidateForTest(
                WithoutSeal(ReadValidationFixture("cfdi40-ingreso.xml"), written_empty),
                Review(check_seal));
            EXPECT_THAT(valid, NoFindings());
            EXPECT_THAT(valid, Not(IsNotChecked("304")));
            const auto wrong =
                ValidateForTest(WithoutSeal(WrongSubTotal(), written_empty), Review(check_seal));
            EXPECT_THAT(wrong, FirstFindingIs("CFDI40108"));
            EXPECT_THAT(wrong, Not(HasFinding("301")));
            int seal_notes = 0;
            for (const auto& note : wrong.notes)
                if (note.find("302 to 308") != std::string::npos) ++seal_notes;
            EXPECT_EQ(seal_notes, 1) << ::testing::PrintToString(wrong.notes);
        }
    }
    // A CFDI 3.3 draft alike.
    const auto draft33 = ValidateForTest(
        WithoutSeal(WithoutNode(ReadValidationFixture("cfdi/cfdi33-sealed-EKU9003173C9.xml"),
                                "//tfd:TimbreFiscalDigital"),
                    false),
        [] {
            ValidateOptions options = Review(true);
            options.now = "2021-01-13T15:00:00";
            return options;
        }());
    EXPECT_THAT(draft33, NoFindings());
    EXPECT_THAT(draft33.notes, Contains(HasSubstr("a draft")));
}

TEST(Draft, TheSchemaStillJudgesEverythingElse) {
    const auto report = ValidateForTest(
        WithAttribute(WithoutSeal(ReadValidationFixture("cfdi40-ingreso.xml"), false),
                      "/cfdi:Comprobante", "Color", "red"),
        Review(true));
    ASSERT_THAT(report, FirstFindingIs("301"));
    for (const auto& finding : report.findings)
        for (const char* attribute : {"'Sello'", "'NoCertificado'", "'Certificado'"})
            EXPECT_EQ(finding.found.find(attribute), std::string::npos) << finding.found;
}

// What is not a draft is checked as it is: for stamping, whatever it is; in
// review, when only some of the seal's attributes are missing.
TEST(Draft, NotADraftWhenSentForStampingOrHalfSealed) {
    ValidateOptions stamping;
    stamping.check_seal = true;
    EXPECT_THAT(ValidateForTest(WithoutSeal(WrongSubTotal(), false), stamping),
                FirstFindingIs("301"));
    EXPECT_THAT(ValidateForTest(WithoutSeal(WrongSubTotal(), true), stamping),
                FirstFindingIs("301"));
    const auto half = ValidateForTest(
        WithoutAttribute(ReadValidationFixture("cfdi40-ingreso.xml"), "/*", "Sello"), Review(true));
    EXPECT_THAT(half, FirstFindingIs("301"));
    // Sello empty, the certificate there: a seal that does not verify.
    EXPECT_THAT(ValidateForTest(ReadValidationFixture("cfdi40-ingreso.xml"), Review(true)),
                HasFinding("302", "Sello"));
}

}  // namespace
}  // namespace cfdi33::testing
