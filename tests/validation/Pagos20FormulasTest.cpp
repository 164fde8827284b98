// The formulas of the Pagos 2.0 matrix at their boundaries: the limits of
// Monto and of the tax amounts, the converted sums of ImpuestosP, the exempt
// transfers, and the totals rounded once.
#include "tests/validation/Pagos20TestDocument.h"
#include "tests/validation/cases/RuleCases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cfdi33::testing::pagos20 {
namespace {

// Every transfer of the related documents exempt: the payment's row keeps
// only BaseP, ImpuestoP and TipoFactorP, with BaseP the converted sum.
Edit AllExempt() {
    std::vector<Edit> edits;
    for (const char* transfer : {kFirstTransfer, kSecondTransfer}) {
        edits.push_back(Set(transfer, "TipoFactorDR", "Exento"));
        edits.push_back(Drop(transfer, "TasaOCuotaDR"));
        edits.push_back(Drop(transfer, "ImporteDR"));
    }
    return All(edits);
}

TEST(Pagos20ExemptTransfers, TheirRowHoldsOnlyBaseTaxAndFactor) {
    const ValidationReport report = CheckPayments(AllExempt()(ReadValidationFixture(kFixture)));
    std::vector<std::string> extra;
    for (const Finding& finding : report.findings) {
        EXPECT_EQ(finding.code, "CRP20266") << Describe(report);
        EXPECT_EQ(finding.node, kTrasladoP);
        extra.push_back(finding.attribute);
    }
    EXPECT_EQ(extra, (std::vector<std::string>{"TasaOCuotaP", "ImporteP"}));
}

// The same, with the payment's row and the totals following.
Edit AllExemptThroughout() {
    return All({AllExempt(), Drop(kPaymentTransfer, "TasaOCuotaP"),
                Drop(kPaymentTransfer, "ImporteP"), Set(kPaymentTransfer, "TipoFactorP", "Exento"),
                Drop(kTotalsNode, "TotalTrasladosBaseIVA16"),
                Drop(kTotalsNode, "TotalTrasladosImpuestoIVA16"),
                Set(kTotalsNode, "TotalTrasladosBaseIVAExento", "2900.03")});
}

Edit ExemptBasePOffByOneCent() {
    return All({AllExemptThroughout(), Set(kPaymentTransfer, "BaseP", "170.60"),
                Set(kTotalsNode, "TotalTrasladosBaseIVAExento", "2900.20")});
}

TEST(Pagos20ExemptTransfers, BasePIsTheConvertedSumOfTheirBases) {
    const std::string exempt = AllExemptThroughout()(ReadValidationFixture(kFixture));
    EXPECT_THAT(CheckPayments(exempt), NoFindings());
    const ValidationReport report =
        CheckPayments(ExemptBasePOffByOneCent()(ReadValidationFixture(kFixture)));
    EXPECT_EQ(Codes(report), (std::set<std::string>{"CRP20269"})) << Describe(report);
    EXPECT_THAT(report, HasFinding("CRP20269", "BaseP"));
}

// Monto below what the documents pay once converted (197.88) is accepted down
// to the sum of the lower limits: 115.99 for the dollars (the 1 taken with
// ten places) and 81.88 for 1392.00 MXN at 17.0000.
TEST(Pagos20MontoLimits, MontoDownToTheSumOfTheLowerLimitsPasses) {
    const std::string xml = ReadValidationFixture(kFixture);
    const auto with_monto = [&](const char* monto, const char* total) {
        return CheckPayments(
            All({Set(kPagoNode, "Monto", monto), Set(kTotalsNode, "MontoTotalPagos", total)})(xml));
    };
    EXPECT_THAT(with_monto("197.87", "3363.79"), NoFindings());
    const ValidationReport below = with_monto("197.86", "3363.62");
    ASSERT_EQ(below.findings.size(), 1u) << Describe(below);
    EXPECT_EQ(below.findings[0].code, "CRP20276");
    EXPECT_EQ(below.findings[0].node, kPago);
    EXPECT_EQ(below.findings[0].attribute, "Monto");
    EXPECT_EQ(below.findings[0].expected, "between 197.87 and 197.89");
    EXPECT_EQ(below.findings[0].found, "197.86");
    // Above the converted sum there is no upper limit: the rest is a credit.
    EXPECT_THAT(with_monto("250.00", "4250.00"), NoFindings());
}

TEST(Pagos20MontoLimits, AnEquivalenceThatLeavesNoLimitsIsRefused) {
    const ValidationReport report =
        CheckPayments(Set(kSecondNode, "EquivalenciaDR", "0")(ReadValidationFixture(kFixture)));
    EXPECT_THAT(report, HasFinding("CRP20275", "ImpPagado"));
}

TEST(Pagos20TaxAmountLimits, BothLimitsAreAccepted) {
    const std::string xml = ReadValidationFixture(kFixture);
    for (const char* amount : {"9.99", "10.01", "10.00", "10.000"}) {
        EXPECT_THAT(CheckPayments(WithRetention({Set(kFirstRetention, "ImporteDR", amount)})(xml)),
                    NoFindings())
            << amount;
    }
}

// The limits are taken to the decimals ImporteDR is written with: with three,
// they close in to 9.999 and 10.001.
TEST(Pagos20TaxAmountLimits, MoreDecimalsNarrowThem) {
    const ValidationReport report = CheckPayments(WithRetention(
        {Set(kFirstRetention, "ImporteDR", "10.005")})(ReadValidationFixture(kFixture)));
    ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
    EXPECT_EQ(report.findings[0].code, "CRP20254");
    EXPECT_EQ(report.findings[0].expected, "between 9.999 and 10.001");
}

// The summaries name no rounding mode: the converted sum 170.5882352941... is
// accepted at the decimals written, rounded or truncated.
TEST(Pagos20Summaries, TheConvertedSumAtTheWrittenDecimalsPasses) {
    const std::string xml = ReadValidationFixture(kFixture);
    EXPECT_THAT(
        CheckPayments(All({Set(kPaymentTransfer, "BaseP", "170.588235"),
                           Set(kPaymentTransfer, "ImporteP", "27.294118"),
                           Set(kTotalsNode, "TotalTrasladosBaseIVA16", "2900.00"),
                           Set(kTotalsNode, "TotalTrasladosImpuestoIVA16", "464.00")})(xml)),
        NoFindings());
    EXPECT_THAT(
        CheckPayments(All({Set(kPaymentTransfer, "ImporteP", "27.294117"),
                           Set(kTotalsNode, "TotalTrasladosImpuestoIVA16", "464.00")})(xml)),
        NoFindings());
    EXPECT_THAT(CheckPayments(Set(kPaymentTransfer, "BaseP", "171")(xml)),
                HasFinding("CRP20268", "BaseP"));
}

TEST(Pagos20Totals, RoundedOnceHalfUp) {
    EXPECT_THAT(CheckPayments(All({Set(kPagoNode, "TipoCambioP", "17.125"),
                                   Set(kTotalsNode, "TotalTrasladosBaseIVA16", "2921.35"),
                                   Set(kTotalsNode, "TotalTrasladosImpuestoIVA16", "467.34"),
                                   Set(kTotalsNode, "MontoTotalPagos", "3388.70")})(
                    ReadValidationFixture(kFixture))),
                NoFindings());
}

// Two payments whose amounts in pesos each end in half a cent (3388.695 and
// 18.495): the total is their sum rounded once, 3407.19, not 3407.20.
TEST(Pagos20Totals, TheSumOfEveryPagoIsRoundedOnce) {
    const std::string two_payments =
        All({Set(kPagoNode, "TipoCambioP", "17.125"),
             Add("//pago20:Pagos",
                 "<pago20:Pago FechaPago=\"2024-01-09T13:00:00\" FormaDePagoP=\"03\" "
                 "MonedaP=\"USD\" TipoCambioP=\"17.125\" Monto=\"1.08\">"
                 "<pago20:DoctoRelacionado IdDocumento=\"7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F\" "
                 "MonedaDR=\"USD\" EquivalenciaDR=\"1\" NumParcialidad=\"1\" "
                 "ImpSaldoAnt=\"1.08\" ImpPagado=\"1.08\" ImpSaldoInsoluto=\"0.00\" "
                 "ObjetoImpDR=\"01\"/></pago20:Pago>"),
             Set(kTotalsNode, "TotalTrasladosBaseIVA16", "2921.35"),
             Set(kTotalsNode, "TotalTrasladosImpuestoIVA16", "467.34")})(
            ReadValidationFixture(kFixture));
    EXPECT_THAT(CheckPayments(Set(kTotalsNode, "MontoTotalPagos", "3407.19")(two_payments)),
                NoFindings());
    const ValidationReport rounded_each =
        CheckPayments(Set(kTotalsNode, "MontoTotalPagos", "3407.20")(two_payments));
    ASSERT_EQ(rounded_each.findings.size(), 1u) << Describe(rounded_each);
    EXPECT_EQ(rounded_each.findings[0].code, "CRP20211");
    EXPECT_EQ(rounded_each.findings[0].expected, "3407.19");
}

}  // namespace
}  // namespace cfdi33::testing::pagos20

namespace cfdi33::testing {

std::vector<CodeCase> Pagos20FormulaCodeCases() {
    auto run = [](pagos20::Edit edit) {
        return [edit] {
            return pagos20::CheckPayments(edit(ReadValidationFixture(pagos20::kFixture)));
        };
    };
    return {
        {"Pagos20Formulas_ExemptTransfersOnly", "CRP20266", false, run(pagos20::AllExempt())},
        {"Pagos20Formulas_ExemptBasePOffByOneCent", "CRP20269", false,
         run(pagos20::ExemptBasePOffByOneCent())},
    };
}

}  // namespace cfdi33::testing
