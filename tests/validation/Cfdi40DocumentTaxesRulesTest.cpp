// The comprobante's Impuestos: totals, rows grouped by tax, factor and rate,
// and sums rounded once to the currency. Each case breaks one rule of the
// base invoice.
#include "tests/validation/Cfdi40ConceptRuleRun.h"
#include "tests/validation/cases/RuleCases.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing {
namespace {

// Checks the document's tax summary against its own totals and against the concepts' taxes.
// Cases() reads the amounts of the base invoice, shifts or respells one of them and expects a
// finding that quotes the original; ExpectRuleCase does the comparing. AllExempt and
// TwoQuarterCents instead rewrite concepts and summary together, giving consistent documents for
// the exempt and rounding rules. Where a row and its total depend on each other, an edit moves
// both or lists the second code in `also`.
const std::string kSummaryPath = "/cfdi:Comprobante/cfdi:Impuestos";
const std::string kRetencionPath = kSummaryPath + "/cfdi:Retenciones/cfdi:Retencion";
const std::string kTrasladoPath = kSummaryPath + "/cfdi:Traslados/cfdi:Traslado";

// Throws if the path selects nothing. The cases are built while gtest lists its tests, so a base
// invoice without the expected rows stops the run before any test starts.
std::string Value(const char* xpath, const char* name) {
    return AttributeAt(BaseInvoice(), xpath, name);
}

// Has no index, unlike kConcept1Transfer, so an edit through it changes the transfers of every
// concept and keeps them in one group for the summary.
const char* kConceptTransfers =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado";

// Every concept's transfer exempt, and the summary row as the matrix asks
// for it then: Base, Impuesto and TipoFactor only, and no transferred total.
std::string AllExempt(const std::string& xml) {
    // Concepts and summary must change together: rows are grouped by tax, factor and rate, so an
    // exempt concept transfer would not match a summary row still marked Tasa. The Base is left
    // alone and remains the right sum, which the CFDI40216 case relies on.
    std::string out = WithAttribute(xml, kConceptTransfers, "TipoFactor", "Exento");
    out = WithoutAttribute(out, kConceptTransfers, "TasaOCuota");
    out = WithoutAttribute(out, kConceptTransfers, "Importe");
    out = WithAttribute(out, kSummaryTransfer, "TipoFactor", "Exento");
    out = WithoutAttribute(out, kSummaryTransfer, "TasaOCuota");
    out = WithoutAttribute(out, kSummaryTransfer, "Importe");
    return WithoutAttribute(out, kSummary, "TotalImpuestosTrasladados");
}

class DocumentTaxesRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DocumentTaxesRuleTest, RefusesWhatBreaksTheRule) { ExpectRuleCase(GetParam()); }

// The amounts the cases change are the base invoice's own, read when the
// cases are made.
std::vector<RuleCase> Cases() {
    // The base invoice has one summary row of each kind, so a row's Importe equals its total; that
    // is why `withheld` and `transfer_amount` serve as the expected sums below. The lambdas
    // capture these strings by value because they run after this function has returned.
    const std::string retained = Value(kSummary, "TotalImpuestosRetenidos");
    const std::string transferred = Value(kSummary, "TotalImpuestosTrasladados");
    const std::string withheld = Value(kSummaryWithholding, "Importe");
    const std::string transfer_base = Value(kSummaryTransfer, "Base");
    const std::string transfer_amount = Value(kSummaryTransfer, "Importe");
    const std::string rate = Value(kSummaryTransfer, "TasaOCuota");
    return {
        RuleCase(
            "TransferDocumentWithTaxes",
            [](const std::string& x) {
                // Changes only the document's type. The taxes stay correct, so the mere presence
                // of Impuestos is refused.
                return WithAttribute(x, "/cfdi:Comprobante", "TipoDeComprobante", "T");
            },
            "CFDI40201", kSummaryPath, "", "no Impuestos for TipoDeComprobante T or P", ""),
        RuleCase(
            "RetainedTotalWithMoreDecimals",
            [retained](const std::string& x) {
                // A trailing zero keeps the value, for instance 1.50 and 1.500, so the sums still
                // hold and only the count of decimals is wrong. The other cases about decimals
                // work the same way.
                return WithAttribute(x, kSummary, "TotalImpuestosRetenidos",
                                     WithTrailingZero(retained));
            },
            "CFDI40202", kSummaryPath, "TotalImpuestosRetenidos", "at most 2 decimals",
            WithTrailingZero(retained)),
        RuleCase(
            "RetainedTotalNotTheSum",
            [retained](const std::string& x) {
                // Only the total moves. The row still equals the concepts' sum, so CFDI40211 stays
                // silent and the expected value is the row's Importe.
                return WithAttribute(x, kSummary, "TotalImpuestosRetenidos",
                                     Plus(retained, "0.01"));
            },
            "CFDI40203", kSummaryPath, "TotalImpuestosRetenidos", withheld, Plus(retained, "0.01")),
        RuleCase(
            "TransferredTotalWithMoreDecimals",
            [transferred](const std::string& x) {
                return WithAttribute(x, kSummary, "TotalImpuestosTrasladados",
                                     WithTrailingZero(transferred));
            },
            "CFDI40204", kSummaryPath, "TotalImpuestosTrasladados", "at most 2 decimals",
            WithTrailingZero(transferred)),
        RuleCase(
            "TransferredTotalNotTheSum",
            [transferred](const std::string& x) {
                // One cent too low, where the retained total was one cent too high, so between
                // them the cases would expose a comparison that looks in one direction only.
                return WithAttribute(x, kSummary, "TotalImpuestosTrasladados",
                                     Plus(transferred, "-0.01"));
            },
            "CFDI40205", kSummaryPath, "TotalImpuestosTrasladados", transfer_amount,
            Plus(transferred, "-0.01")),
        RuleCase("WithholdingsWithoutTotal",
                 [](const std::string& x) {
                     // This edit breaks two rules at once, one reported on Retenciones and one on
                     // the row's Importe. A case checks one finding in full, so the edit appears
                     // twice, each time with the other's code in `also`.
                     return WithoutAttribute(x, kSummary, "TotalImpuestosRetenidos");
                 },
                 "CFDI40206", kSummaryPath + "/cfdi:Retenciones", "",
                 "TotalImpuestosRetenidos on Impuestos", "", {"CFDI40209"}),
        RuleCase("WithholdingImporteWithoutTotal",
                 [](const std::string& x) {
                     return WithoutAttribute(x, kSummary, "TotalImpuestosRetenidos");
                 },
                 "CFDI40209", kRetencionPath, "Importe", "TotalImpuestosRetenidos on Impuestos",
                 withheld, {"CFDI40206"}),
        RuleCase("WithholdingOfNoTax",
                 [](const std::string& x) {
                     // Under tax 004 the row has no concept withholdings to match, so its amount
                     // may be refused too (CFDI40211).
                     return WithAttribute(x, kSummaryWithholding, "Impuesto", "004");
                 },
                 "CFDI40207", kRetencionPath, "Impuesto", "a key of c_Impuesto valid on 2024-01-10",
                 "004", {"CFDI40211"}),
        RuleCase("WithholdingTwice",
                 [withheld](const std::string& x) {
                     // Repeats the base invoice's row. The finding belongs to the second one,
                     // hence the [2] in the path, and the rows now add up to twice the total,
                     // which brings CFDI40203.
                     return WithChild(
                         x, kSummary + std::string("/cfdi:Retenciones"),
                         "<cfdi:Retencion Impuesto=\"001\" Importe=\"" + withheld + "\"/>");
                 },
                 "CFDI40208", kRetencionPath + "[2]", "Impuesto", "one Retencion per Impuesto",
                 "001", {"CFDI40203"}),
        RuleCase(
            "WithholdingWithMoreDecimals",
            [withheld](const std::string& x) {
                return WithAttribute(x, kSummaryWithholding, "Importe", WithTrailingZero(withheld));
            },
            "CFDI40210", kRetencionPath, "Importe", "at most 2 decimals",
            WithTrailingZero(withheld)),
        RuleCase(
            "WithholdingNotTheConceptsSum",
            [retained, withheld](const std::string& x) {
                // Row and total rise by the same cent. If the row rose alone, the total would no
                // longer be the sum of the rows and CFDI40203 would come too.
                return WithAttribute(
                    WithAttribute(x, kSummaryWithholding, "Importe", Plus(withheld, "0.01")),
                    kSummary, "TotalImpuestosRetenidos", Plus(retained, "0.01"));
            },
            "CFDI40211", kRetencionPath, "Importe", withheld, Plus(withheld, "0.01")),
        RuleCase(
            "TransfersWithoutTotal",
            [](const std::string& x) {
                return WithoutAttribute(x, kSummary, "TotalImpuestosTrasladados");
            },
            "CFDI40212", kSummaryPath + "/cfdi:Traslados", "",
            "TotalImpuestosTrasladados on Impuestos", ""),
        RuleCase("ExemptSummaryWithRate",
                 [](const std::string& x) {
                     // Starts from a valid exempt document, so the rate put back is the one error.
                     // With a rate the row no longer fits the exempt group, and no rate belongs to
                     // Exento, hence the two codes in `also`.
                     std::string out = AllExempt(x);
                     return WithAttribute(out, kSummaryTransfer, "TasaOCuota", "0.160000");
                 },
                 "CFDI40213", kTrasladoPath, "TasaOCuota", "only Base, Impuesto and TipoFactor",
                 "0.160000", {"CFDI40215", "CFDI40219"}),
        RuleCase(
            "TransferBaseWithMoreDecimals",
            [transfer_base](const std::string& x) {
                return WithAttribute(x, kSummaryTransfer, "Base", WithTrailingZero(transfer_base));
            },
            "CFDI40214", kTrasladoPath, "Base", "at most 2 decimals",
            WithTrailingZero(transfer_base)),
        RuleCase(
            "TransferBaseNotTheConceptsSum",
            [transfer_base](const std::string& x) {
                return WithAttribute(x, kSummaryTransfer, "Base", Plus(transfer_base, "0.01"));
            },
            "CFDI40215", kTrasladoPath, "Base", transfer_base, Plus(transfer_base, "0.01")),
        RuleCase(
            "ExemptBaseNotTheConceptsSum",
            [transfer_base](const std::string& x) {
                // The same cent as in the previous case, but on an exempt row, which has its own
                // code: CFDI40216 in place of CFDI40215.
                return WithAttribute(AllExempt(x), kSummaryTransfer, "Base",
                                     Plus(transfer_base, "0.01"));
            },
            "CFDI40216", kTrasladoPath, "Base", transfer_base, Plus(transfer_base, "0.01")),
        RuleCase("TransferOfNoTax",
                 [](const std::string& x) {
                     // The tax is part of the group's key, so the row loses its concepts: base
                     // (CFDI40215) and amount (CFDI40221) match nothing, and the rate is not one
                     // listed for 004 (CFDI40219).
                     return WithAttribute(x, kSummaryTransfer, "Impuesto", "004");
                 },
                 "CFDI40217", kTrasladoPath, "Impuesto", "a key of c_Impuesto valid on 2024-01-10",
                 "004", {"CFDI40215", "CFDI40219", "CFDI40221"}),
        RuleCase("TransferTwice",
                 [transfer_base, transfer_amount, rate](const std::string& x) {
                     // A duplicate is a row with the same tax, factor and rate, so the rate is
                     // copied from the base invoice. The repeated Importe doubles the rows' sum
                     // and breaks the total (CFDI40205).
                     return WithChild(x, kSummary + std::string("/cfdi:Traslados"),
                                      "<cfdi:Traslado Base=\"" + transfer_base +
                                          "\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"" +
                                          rate + "\" Importe=\"" + transfer_amount + "\"/>");
                 },
                 "CFDI40218", kTrasladoPath + "[2]", "Impuesto",
                 "one Traslado per Impuesto, TipoFactor and TasaOCuota", "002", {"CFDI40205"}),
        RuleCase("TransferRateNotInCatalog",
                 [](const std::string& x) {
                     // Written with six decimals like a valid rate, so only its value is wrong. As
                     // part of the key it also parts the row from its concepts.
                     return WithAttribute(x, kSummaryTransfer, "TasaOCuota", "0.150000");
                 },
                 "CFDI40219", kTrasladoPath, "TasaOCuota",
                 "a c_TasaOCuota value for 002 Tasa (traslado)", "0.150000",
                 {"CFDI40215", "CFDI40221"}),
        RuleCase(
            "TransferImporteWithMoreDecimals",
            [transfer_amount](const std::string& x) {
                return WithAttribute(x, kSummaryTransfer, "Importe",
                                     WithTrailingZero(transfer_amount));
            },
            "CFDI40220", kTrasladoPath, "Importe", "at most 2 decimals",
            WithTrailingZero(transfer_amount)),
        RuleCase(
            "TransferImporteNotTheConceptsSum",
            [transfer_amount, transferred](const std::string& x) {
                // As with the withholding, the total follows the row so that CFDI40205 stays out.
                return WithAttribute(
                    WithAttribute(x, kSummaryTransfer, "Importe", Plus(transfer_amount, "0.01")),
                    kSummary, "TotalImpuestosTrasladados", Plus(transferred, "0.01"));
            },
            "CFDI40221", kTrasladoPath, "Importe", transfer_amount, Plus(transfer_amount, "0.01")),
    };
}

INSTANTIATE_TEST_SUITE_P(Impuestos, DocumentTaxesRuleTest, ::testing::ValuesIn(Cases()), CaseName);

// Shows that AllExempt alone causes no finding, which the exempt cases in the table depend on.
TEST(DocumentTaxesRulesTest, ExemptOnlyDocumentWithBareSummaryPasses) {
    const auto report = RunConceptRules(AllExempt(BaseInvoice()));
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().code;
}

// Two concept transfers of 0.3325 each: their sum 0.665 rounded once, half
// up, is 0.67; rounding each first, or truncating, or rounding half to even
// would give 0.66.
std::string TwoQuarterCents(const std::string& importe) {
    // Each transfer is consistent in itself, 2.078125 x 0.16 = 0.3325, and the two bases add up to
    // 4.15625, written as 4.16 in the summary. The total takes the same `importe` as the row, so a
    // wrong value shows up as CFDI40221 and not as a total that differs from its row.
    std::string out = BaseInvoice();
    out = WithAttribute(out, kConceptTransfers, "Base", "2.078125");
    out = WithAttribute(out, kConceptTransfers, "TasaOCuota", "0.160000");
    out = WithAttribute(out, kConceptTransfers, "Importe", "0.3325");
    out = WithAttribute(out, kSummaryTransfer, "Base", "4.16");
    out = WithAttribute(out, kSummaryTransfer, "Importe", importe);
    return WithAttribute(out, kSummary, "TotalImpuestosTrasladados", importe);
}

TEST(DocumentTaxesRulesTest, RowIsTheSumRoundedOnceHalfUp) {
    const auto once = RunConceptRules(TwoQuarterCents("0.67"));
    EXPECT_TRUE(once.findings.empty()) << once.findings.front().code;
    const auto each = RunConceptRules(TwoQuarterCents("0.66"));
    // ASSERT stops the test when the finding is missing; with EXPECT the next line would
    // dereference a null pointer.
    ASSERT_NE(FindingWithCode(each, "CFDI40221"), nullptr);
    EXPECT_EQ(FindingWithCode(each, "CFDI40221")->expected, "0.67");
}

}  // namespace

// Calls Cases() again instead of sharing a vector with the instantiation, so the base invoice's
// amounts are read anew. The CodeCases are moved out of a temporary that lives until the loop
// ends.
std::vector<CodeCase> Cfdi40DocumentTaxesCodeCases() {
    std::vector<CodeCase> cases;
    for (CodeCase& code_case : ConceptCodeCases("Cfdi40DocumentTaxes_Impuestos", Cases()))
        cases.push_back(std::move(code_case));
    return cases;
}

}  // namespace cfdi33::testing
