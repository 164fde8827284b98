// The Pagos 2.0 rules that need what a document cannot give (the published
// exchange rate, the registry of RFCs), their coverage, and the payment
// fixture through the whole validator.
#include "tests/validation/Pagos20TestDocument.h"
#include "validation/findings/RuleBook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cfdi33::testing::pagos20 {
namespace {

// Only the currency is edited, so the fixture's dollar rate of 17.0000 stays behind and breaks the
// rule.
TEST(Pagos20Payment, PesosTakeTheRateOne) {
    const ValidationReport report =
        CheckPayments(Set(kPagoNode, "MonedaP", "MXN")(ReadValidationFixture(kFixture)));
    // Searched by code, so the test does not depend on where the finding stands among others the
    // edit may cause.
    const auto finding = std::find_if(report.findings.begin(), report.findings.end(),
                                      [](const Finding& f) { return f.code == "CRP20215"; });
    // Must stop the test here, since the lines below dereference the iterator.
    ASSERT_NE(finding, report.findings.end()) << Describe(report);
    EXPECT_EQ(finding->attribute, "TipoCambioP");
    EXPECT_EQ(finding->expected, "1");
    EXPECT_EQ(finding->found, "17.0000");
}

// XXX is the ISO 4217 code for no currency.
TEST(Pagos20Payment, NoPaymentCurrencyXxx) {
    const ValidationReport report =
        CheckPayments(Set(kPagoNode, "MonedaP", "XXX")(ReadValidationFixture(kFixture)));
    EXPECT_THAT(report, HasFinding("CRP20213", "MonedaP"));
}

// With no published rate at hand the rule is reported as not checked; once the document carries a
// Confirmacion it no longer is.
TEST(Pagos20Payment, TheExchangeRateLimitsNeedThePublishedRate) {
    const std::string xml = ReadValidationFixture(kFixture);
    EXPECT_THAT(CheckPayments(xml), IsNotChecked("CRP20216"));
    EXPECT_THAT(CheckPayments(Set(kRoot, "Confirmacion", "ECVH1")(xml)),
                ::testing::Not(IsNotChecked("CRP20216")));
}

// One document, three outcomes: no registry leaves the rule unchecked, a registry lacking the RFC
// refuses it, and one listing it gives no findings.
TEST(Pagos20Payment, TheOrderingBankRfcNeedsTheRegistry) {
    const std::string xml =
        Set(kPagoNode, "RfcEmisorCtaOrd", "BBA830831LJ2")(ReadValidationFixture(kFixture));
    EXPECT_THAT(CheckPayments(xml), IsNotChecked("CRP20222"));
    const auto without = validation::TaxpayerRegistry::Parse("EKU9003173C9,1,No,No\n", "test");
    const ValidationReport refused = CheckPayments(xml, &without);
    EXPECT_THAT(refused, HasFinding("CRP20222", "RfcEmisorCtaOrd"));
    const auto with = validation::TaxpayerRegistry::Parse("BBA830831LJ2,1,No,No\n", "test");
    EXPECT_THAT(CheckPayments(xml, &with), NoFindings());
}

// The other tests edit this fixture and rely on it starting without findings.
TEST(Pagos20Fixture, PassesEveryRule) {
    const ValidationReport report = ValidateForTest(ReadValidationFixture(kFixture));
    EXPECT_THAT(report, NoFindings());
    EXPECT_EQ(report.kind, "CFDI 4.0");
}

TEST(Pagos20Fixture, AnInvoiceWithTheComplementIsRefusedAsNotAPayment) {
    const ValidationReport report =
        ValidateForTest(Set(kRoot, "TipoDeComprobante", "I")(ReadValidationFixture(kFixture)));
    EXPECT_THAT(report, HasFinding("CRP20101", "TipoDeComprobante"));
}

// No Monto in whole cents gives 3363.97 at 17.0000: 197.88 gives 3363.96 and 197.89 gives 3364.13.
// The code must also come first in the report, which is stricter than being present.
TEST(Pagos20Fixture, TheValidatorReportsTheMatrixFinding) {
    const ValidationReport report = ValidateForTest(
        Set(kTotalsNode, "MontoTotalPagos", "3363.97")(ReadValidationFixture(kFixture)));
    EXPECT_THAT(report, FirstFindingIs("CRP20211"));
}

}  // namespace
}  // namespace cfdi33::testing::pagos20
