// The concepts' and the document's taxes through the whole validator: a
// summary row broken in its own value is answered with that row's code
// first, not with the sums it no longer matches, and the variations a
// stamping service accepts (other rates and factors, exempt and 0 % rows,
// withholdings, a foreign currency, fuel sold before its complement was
// asked for) give no finding at all.
#include "tests/validation/support/ValidationTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

// Runs whole CFDI 4.0 documents through ValidateForTest and checks either the first finding or
// that there is none. Cases are edits of one fixture: Refusals breaks one thing and names the code
// expected first, while Acceptances changes rows and totals together so the invoice still adds up.
// Both lists feed the same parameterized test, which picks its check by whether the expected code
// is empty. WithConcept2Transfer does the edits that several cases share, and its callers work out
// the new totals themselves.
constexpr const char* kRoot = "/cfdi:Comprobante";
constexpr const char* kConcept1 = "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]";
constexpr const char* kConcept2Transfer =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos/cfdi:Traslados/"
    "cfdi:Traslado";
constexpr const char* kConcept2Withholdings =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos/cfdi:Retenciones";
constexpr const char* kConcept1Transfer =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]/cfdi:Impuestos/cfdi:Traslados/"
    "cfdi:Traslado";
constexpr const char* kSummary = "/cfdi:Comprobante/cfdi:Impuestos";
constexpr const char* kSummaryTransfers = "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados";
// Without an index this path names a single node only while the summary has one transfer row, as
// in the base invoice. Once a second row is added, a case has to write [1] after it to reach the
// IVA row of concept 1.
constexpr const char* kSummaryTransfer =
    "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado";
constexpr const char* kSummaryWithholdings = "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones";
constexpr const char* kSummaryWithholding =
    "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion";

// The base invoice: concept 1 with IVA 16 % on 900.00, concept 2 with IVA
// 16 % on 500.00 and ISR withheld 10 %; Total 1574.00.
std::string Base() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

// Concept 2's IVA replaced by another transfer, its summary row added
// beside concept 1's, and the totals made to agree.
std::string WithConcept2Transfer(const std::string& concept_row, const std::string& summary_row,
                                 const std::string& transferred, const std::string& total) {
    // The old row goes before the new one comes in, so the path still names one node. The ISR
    // withholding of concept 2 stays, so a caller's total is 1400.00 - 50.00 plus the transferred
    // taxes: 144.00 + 12.90 = 156.90 gives 1506.90.
    std::string out = WithoutNode(Base(), kConcept2Transfer);
    out = WithChild(out,
                    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos/"
                    "cfdi:Traslados",
                    concept_row);
    // The summary's IVA row covered both concepts, 1400.00 and 224.00; without concept 2 it falls
    // to 900.00 and 144.00. This is done before the second summary row is added, while the
    // unindexed path still means this row.
    out = WithAttribute(out, kSummaryTransfer, "Base", "900.00");
    out = WithAttribute(out, kSummaryTransfer, "Importe", "144.00");
    out = WithChild(out, kSummaryTransfers, summary_row);
    if (transferred.empty()) {
        out = WithoutAttribute(out, kSummary, "TotalImpuestosTrasladados");
    } else {
        out = WithAttribute(out, kSummary, "TotalImpuestosTrasladados", transferred);
    }
    return WithAttribute(out, kRoot, "Total", total);
}

// Moves the issue date only. A case that uses it also gives a matching now, two hours later than
// Fecha, because the default clock stands in January 2024.
std::string Dated(const std::string& xml, const std::string& fecha) {
    return WithAttribute(xml, kRoot, "Fecha", fecha);
}

struct WholeDocumentCase {
    std::string name;
    // A function, not a finished string, so the fixture is read and edited when the test runs. A
    // failure there then belongs to that one test and not to the listing of the cases.
    std::function<std::string()> document;
    std::string first;  // the code answered first; empty: no finding
    // The clock handed to the validator. It comes last and has a default, so cases dated like the
    // base invoice can leave it out of their braces.
    std::string now = "2024-01-10T12:00:00";
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const WholeDocumentCase& c, std::ostream* out) { *out << c.name; }

// The name becomes part of the test's name, so it must be made of letters and digits and be unique
// within its list.
std::string CaseName(const ::testing::TestParamInfo<WholeDocumentCase>& param) {
    return param.param.name;
}

class TaxesWholeValidatorTest : public ::testing::TestWithParam<WholeDocumentCase> {};

TEST_P(TaxesWholeValidatorTest, AnswersTheCauseOrNothing) {
    const WholeDocumentCase& c = GetParam();
    const validation::ValidationReport report = ValidateForTest(c.document(), {c.now});
    if (c.first.empty()) {
        EXPECT_THAT(report, NoFindings());
    } else {
        // Only the first finding is compared. A broken summary row can also upset the sums that
        // depend on it, so later findings are left open, but they must not come before the row's
        // own code.
        EXPECT_THAT(report, FirstFindingIs(c.first));
    }
}

// 2 x 6.451900 is 12.9038, written as 12.90. The concept row and the summary row carry the same
// factor, rate and amount, so that they pair up.
constexpr const char* kIepsQuotaRow =
    R"(<cfdi:Traslado Base="2" Impuesto="003" TipoFactor="Cuota" TasaOCuota="6.451900" )"
    R"(Importe="12.90"/>)";
constexpr const char* kIepsQuotaSummary =
    R"(<cfdi:Traslado Base="2.00" Impuesto="003" TipoFactor="Cuota" TasaOCuota="6.451900" )"
    R"(Importe="12.90"/>)";

// These edits leave the other amounts as they were. With the tax changed to 004, for instance, the
// summary no longer has a row for the concepts' IVA, and the test requires the row's code ahead of
// that mismatch.
std::vector<WholeDocumentCase> Refusals() {
    return {
        {"SummaryTransferOfATaxOffTheCatalog",
         [] { return WithAttribute(Base(), kSummaryTransfer, "Impuesto", "004"); }, "CFDI40217"},
        {"SummaryTransferOfARateOffTheCatalog",
         [] { return WithAttribute(Base(), kSummaryTransfer, "TasaOCuota", "0.170000"); },
         "CFDI40219"},
        {"SummaryTransferRepeated",
         [] {
             // The added row repeats the tax, factor and rate of the existing one but has zero
             // base and amount. The sums stay at 224.00, which leaves the repetition as the thing
             // to report.
             return WithChild(Base(), kSummaryTransfers,
                              R"(<cfdi:Traslado Base="0.00" Impuesto="002" TipoFactor="Tasa" )"
                              R"(TasaOCuota="0.160000" Importe="0.00"/>)");
         },
         "CFDI40218"},
        {"SummaryWithholdingWithMoreDecimalsThanThePeso",
         [] { return WithAttribute(Base(), kSummaryWithholding, "Importe", "50.001"); },
         "CFDI40210"},
        {"SummaryTransferWithMoreDecimalsThanThePeso",
         [] { return WithAttribute(Base(), kSummaryTransfer, "Importe", "224.001"); }, "CFDI40220"},
        {"FuelAfterTheComplementWasAskedFor",
         [] {
             // Fecha and the clock move to April 2026 together. The same product key with the base
             // invoice's own date is among the acceptances, so the date decides the outcome.
             return WithAttribute(Dated(Base(), "2026-04-01T10:00:00"), kConcept1, "ClaveProdServ",
                                  "15101505");
         },
         "CFDI140228", "2026-04-01T12:00:00"},
        {"IepsQuotaAboveTheCatalogsBound",
         [] {
             std::string out =
                 WithConcept2Transfer(kIepsQuotaRow, kIepsQuotaSummary, "156.90", "1506.90");
             // Concept 2 has one transfer again, the IEPS row, so the path reaches it. Its amount
             // stays 12.90 although 2 x 72.160501 is about 144.32, and the summary keeps the old
             // rate; the code for the rate must still come first.
             out = WithAttribute(out, kConcept2Transfer, "TasaOCuota", "72.160501");
             return out;
         },
         "CFDI40179"},
    };
}

std::vector<WholeDocumentCase> Acceptances() {
    return {
        {"TheBaseInvoice", Base, ""},
        {"FuelBeforeTheComplementWasAskedFor",
         [] { return WithAttribute(Base(), kConcept1, "ClaveProdServ", "15101505"); }, ""},
        {"IepsByQuotaIn2024",
         [] { return WithConcept2Transfer(kIepsQuotaRow, kIepsQuotaSummary, "156.90", "1506.90"); },
         ""},
        {"IepsByQuotaIn2026",
         [] {
             return Dated(
                 WithConcept2Transfer(kIepsQuotaRow, kIepsQuotaSummary, "156.90", "1506.90"),
                 "2026-02-02T10:00:00");
         },
         "", "2026-02-02T12:00:00"},
        {"ExemptBesideTaxed",
         [] {
             // An exempt row has a base but neither rate nor amount. It gets its summary row yet
             // adds nothing to the transferred total, which stays at 144.00: 1400.00 + 144.00 -
             // 50.00 = 1494.00.
             return WithConcept2Transfer(
                 R"(<cfdi:Traslado Base="500.00" Impuesto="002" TipoFactor="Exento"/>)",
                 R"(<cfdi:Traslado Base="500.00" Impuesto="002" TipoFactor="Exento"/>)", "144.00",
                 "1494.00");
         },
         ""},
        {"ZeroRateBesideSixteen",
         [] {
             // Unlike an exempt row, a 0 % row writes its rate and an Importe of 0.00. The totals
             // come out the same as in the exempt case.
             return WithConcept2Transfer(
                 R"(<cfdi:Traslado Base="500.00" Impuesto="002" TipoFactor="Tasa" )"
                 R"(TasaOCuota="0.000000" Importe="0.00"/>)",
                 R"(<cfdi:Traslado Base="500.00" Impuesto="002" TipoFactor="Tasa" )"
                 R"(TasaOCuota="0.000000" Importe="0.00"/>)",
                 "144.00", "1494.00");
         },
         ""},
        {"IepsRateAndIvaOnTheSameConcept",
         [] {
             // IEPS is 8 % of 500.00, 40.00, and it enters the base of the IVA: 540.00 x 0.16 =
             // 86.40. The total passed here already counts the IVA row added next: 144.00 + 86.40
             // + 40.00 = 270.40.
             std::string out = WithConcept2Transfer(
                 R"(<cfdi:Traslado Base="500.00" Impuesto="003" TipoFactor="Tasa" )"
                 R"(TasaOCuota="0.080000" Importe="40.00"/>)",
                 R"(<cfdi:Traslado Base="500.00" Impuesto="003" TipoFactor="Tasa" )"
                 R"(TasaOCuota="0.080000" Importe="40.00"/>)",
                 "270.40", "1620.40");
             out = WithChild(out,
                             "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos/"
                             "cfdi:Traslados",
                             R"(<cfdi:Traslado Base="540.00" Impuesto="002" TipoFactor="Tasa" )"
                             R"(TasaOCuota="0.160000" Importe="86.40"/>)");
             // The summary groups by tax and rate, so both concepts' IVA share its first row:
             // 900.00 + 540.00 = 1440.00 and 144.00 + 86.40 = 230.40.
             out = WithAttribute(out, kSummaryTransfer + std::string("[1]"), "Base", "1440.00");
             return WithAttribute(out, kSummaryTransfer + std::string("[1]"), "Importe", "230.40");
         },
         ""},
        {"IvaWithheldTwoThirdsBesideIsr",
         [] {
             // Two thirds of 16 % is 0.106667 to six decimals, and 500.00 x 0.106667 = 53.3335 is
             // written as 53.33.
             std::string out =
                 WithChild(Base(), kConcept2Withholdings,
                           R"(<cfdi:Retencion Base="500.00" Impuesto="002" TipoFactor="Tasa" )"
                           R"(TasaOCuota="0.106667" Importe="53.33"/>)");
             // A summary withholding carries just the tax and its amount. With the ISR the sum is
             // 50.00 + 53.33 = 103.33, and the total 1400.00 + 224.00 - 103.33 = 1520.67.
             out = WithChild(out, kSummaryWithholdings,
                             R"(<cfdi:Retencion Impuesto="002" Importe="53.33"/>)");
             out = WithAttribute(out, kSummary, "TotalImpuestosRetenidos", "103.33");
             return WithAttribute(out, kRoot, "Total", "1520.67");
         },
         ""},
        {"DollarsWithConceptTaxesToSixDecimals",
         [] {
             std::string out = WithAttribute(Base(), kRoot, "Moneda", "USD");
             out = WithAttribute(out, kRoot, "TipoCambio", "17.1234");
             // The value is still 144, so no sum changes; what is tried is the six written
             // decimals on a concept's row beside a summary with two.
             return WithAttribute(out, kConcept1Transfer, "Importe", "144.000000");
         },
         ""},
    };
}

// The prefix keeps the two lists apart in the test names, so a failure shows at once which kind of
// case it was.
INSTANTIATE_TEST_SUITE_P(Refusals, TaxesWholeValidatorTest, ::testing::ValuesIn(Refusals()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Acceptances, TaxesWholeValidatorTest, ::testing::ValuesIn(Acceptances()),
                         CaseName);

}  // namespace
}  // namespace cfdi33::testing
