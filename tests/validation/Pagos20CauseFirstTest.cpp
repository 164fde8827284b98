// Where one fault of a Pago breaks what is computed from it, the fault is
// answered and what it breaks is not judged from a guessed or refused value.
#include "tests/validation/Pagos20TestDocument.h"
#include "validation/findings/RuleBook.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing::pagos20 {
namespace {

// Without TipoCambioP the dollars cannot be taken to pesos: the totals are
// not "expected" as if the rate were 1.
TEST(Pagos20CauseFirst, AMissingExchangeRateIsTheOnlyAnswer) {
    const std::string xml = Drop(kPagoNode, "TipoCambioP")(ReadValidationFixture(kFixture));
    const ValidationReport report = ValidateForTest(xml);
    ASSERT_FALSE(report.findings.empty());
    EXPECT_EQ(report.findings.front().code, "CRP20214") << Describe(report);
    EXPECT_EQ(report.findings.front().node, kPago);
    EXPECT_EQ(report.findings.front().attribute, "TipoCambioP");
    EXPECT_EQ(Codes(report), (std::set<std::string>{"CRP20214"})) << Describe(report);
}

// A second Pago in pesos keeps its own totals judged only where the dollars
// do not enter: MontoTotalPagos sums both, so it waits for the rate.
TEST(Pagos20CauseFirst, TotalsOfPaymentsWithARateAreStillJudged) {
    const std::string pesos =
        "<pago20:Pago FechaPago=\"2024-01-09T12:00:00\" FormaDePagoP=\"03\" MonedaP=\"MXN\" "
        "TipoCambioP=\"1\" Monto=\"10.00\"><pago20:DoctoRelacionado "
        "IdDocumento=\"1E9A1B3C-6D2F-4A8B-9C7D-1E2F3A4B5C6D\" MonedaDR=\"MXN\" "
        "EquivalenciaDR=\"1\" "
        "NumParcialidad=\"1\" ImpSaldoAnt=\"10.00\" ImpPagado=\"10.00\" ImpSaldoInsoluto=\"0.00\" "
        "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:RetencionesDR><pago20:RetencionDR "
        "BaseDR=\"10.00\" ImpuestoDR=\"001\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.100000\" "
        "ImporteDR=\"1.00\"/></pago20:RetencionesDR></pago20:ImpuestosDR></pago20:DoctoRelacionado>"
        "<pago20:ImpuestosP><pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"001\" "
        "ImporteP=\"1.00\"/></pago20:RetencionesP></pago20:ImpuestosP></pago20:Pago>";
    const std::string xml =
        All({Drop(kPagoNode, "TipoCambioP"), Add("//pago20:Pagos", pesos),
             Set(kTotalsNode, "TotalRetencionesISR", "2.00")})(ReadValidationFixture(kFixture));
    const ValidationReport report = CheckPayments(xml);
    EXPECT_EQ(Codes(report), (std::set<std::string>{"CRP20214", "CRP20202"})) << Describe(report);
    EXPECT_THAT(report, FirstFindingIs("CRP20202"));
    ASSERT_FALSE(report.findings.empty());
    EXPECT_EQ(report.findings.front().expected, "1.00");
}

struct OutOfLimits {
    const char* name;
    const char* equivalence;  // of the pesos document, whose right one is 17.0000
    const char* expected;
};

void PrintTo(const OutOfLimits& out, std::ostream* stream) { *stream << out.name; }

class Pagos20EquivalenceOutOfLimits : public ::testing::TestWithParam<OutOfLimits> {};

// The 1392.00 pesos converted at such an equivalence alone exceed the Pago's
// Monto of 197.88 dollars even at their lower limit: the document is refused
// for it first, then Monto outside the sum of the limits; the converted tax
// summaries, which that equivalence breaks, are not reported.
TEST_P(Pagos20EquivalenceOutOfLimits, IsAnsweredAtTheDocument) {
    const OutOfLimits& out = GetParam();
    const std::string xml =
        Set(kSecondNode, "EquivalenciaDR", out.equivalence)(ReadValidationFixture(kFixture));
    for (const ValidationReport& report : {CheckPayments(xml), ValidateForTest(xml)}) {
        ASSERT_FALSE(report.findings.empty());
        const Finding& first = report.findings.front();
        EXPECT_EQ(first.code, "CRP20275") << Describe(report);
        EXPECT_EQ(first.node, kSecondDocument);
        EXPECT_EQ(first.attribute, "ImpPagado");
        EXPECT_EQ(first.expected, out.expected);
        EXPECT_EQ(first.found, "1392.00");
        EXPECT_EQ(first.message, validation::RuleFor("CRP20275").message);
        EXPECT_EQ(Codes(report), (std::set<std::string>{"CRP20275", "CRP20276"}))
            << Describe(report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pagos20, Pagos20EquivalenceOutOfLimits,
    ::testing::Values(
        OutOfLimits{"TheSmallestTheSchemaAllows", "0.0000000001",
                    "at most Monto 197.88 in MonedaP (its lower limit is 9279972853315.23)"},
        OutOfLimits{"APlaceShifted", "1.7000",
                    "at most Monto 197.88 in MonedaP (its lower limit is 818.79)"}),
    [](const ::testing::TestParamInfo<OutOfLimits>& param) { return param.param.name; });

// A Monto below what the dollars alone pay is the fault itself: no
// equivalence is blamed for it.
TEST(Pagos20CauseFirst, AMontoBelowTheSameCurrencyDocumentsIsMontosFault) {
    const std::string xml =
        All({Set(kPagoNode, "Monto", "19.78"), Set(kTotalsNode, "MontoTotalPagos", "336.26")})(
            ReadValidationFixture(kFixture));
    const ValidationReport report = CheckPayments(xml);
    EXPECT_EQ(Codes(report), (std::set<std::string>{"CRP20276"})) << Describe(report);
}

}  // namespace
}  // namespace cfdi33::testing::pagos20
