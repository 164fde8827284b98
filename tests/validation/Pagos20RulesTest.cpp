// The Pagos 2.0 rules over the payment fixture: each case breaks one rule
// (and what follows from it by arithmetic) and is refused with the code,
// node, attribute and values the rule gives.
#include "tests/validation/Pagos20TestDocument.h"
#include "tests/validation/cases/RuleCases.h"
#include "validation/findings/RuleBook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cfdi33::testing::pagos20 {
namespace {

// Breaks the payment fixture one rule at a time and compares the resulting finding field by field
// with a table row. Five tables, split by the part of the document they touch, feed one
// parameterised test. That test also compares the full set of codes, so a row has to declare each
// further code its edit causes. The same rows are handed out a second time as CodeCase entries by
// the function at the end, which pairs each edit with the code it must produce.
struct BrokenPayment {
    const char* name;
    // Usually one Set or Drop. It is an All of several where other amounts must follow the broken
    // one, so that the row's own rule stays the only one broken or the remaining codes stay few.
    Edit edit;
    const char* code;
    // Location as the report writes it, not the selector the edit uses. It is a std::string
    // because many rows build it by appending to a base path, such as the second Concepto or a
    // TrasladoDR below its document.
    std::string node;
    // Empty when the finding is about an element as a whole, as with a second Concepto or an
    // ImpuestosDR without content.
    const char* attribute;
    // Compared as exact text. It may be a value ("2900.03"), a state ("absent", "present") or a
    // phrase ("at most 2 decimals"), so rewording a rule's answer means changing the rows here.
    std::string expected;
    // The text as written in the document, with its decimals kept ("197.880"). It is empty where
    // the attribute is missing.
    std::string found;
    // Codes the same edit breaks by arithmetic (a sum that no longer agrees).
    std::vector<std::string> also = {};
};

// Keeps the Edit and the strings out of failure messages; gtest would otherwise dump the bytes of
// the struct.
void PrintTo(const BrokenPayment& broken, std::ostream* out) { *out << broken.name; }

// A name has to be unique within its own table only, because the instantiation prefix goes in
// front. TransferTaxKey, for example, occurs under both RelatedDocument and PaymentTaxes.
std::string CaseName(const ::testing::TestParamInfo<BrokenPayment>& case_info) {
    return case_info.param.name;
}

class Pagos20BrokenRule : public ::testing::TestWithParam<BrokenPayment> {};

// Judges one row in two steps: first the finding that carries the row's code, in all its fields,
// then the set of codes in the whole report. The first step shows that the rule answers at the
// right place, the second that nothing undeclared comes with it.
TEST_P(Pagos20BrokenRule, IsRefusedWhereTheRuleSays) {
    const BrokenPayment& broken = GetParam();
    // The fixture is read again for each row, so no edit carries over into the next case.
    const ValidationReport report = CheckPayments(broken.edit(ReadValidationFixture(kFixture)));
    // Searches by code instead of taking the first finding, since the codes in `also` may be
    // reported earlier. If the code occurs more than once, the first occurrence is the one
    // compared.
    const auto finding =
        std::find_if(report.findings.begin(), report.findings.end(),
                     [&](const Finding& candidate) { return candidate.code == broken.code; });
    // Must be an ASSERT: the checks below dereference the iterator, which is not allowed for
    // end().
    ASSERT_NE(finding, report.findings.end()) << Describe(report);
    EXPECT_EQ(finding->node, broken.node);
    EXPECT_EQ(finding->attribute, broken.attribute);
    EXPECT_EQ(finding->expected, broken.expected);
    EXPECT_EQ(finding->found, broken.found);
    // The wording is taken from the rule book, so a changed message needs no change in the tables;
    // what is tested is that the finding carries the message of its own code.
    EXPECT_EQ(finding->message, validation::RuleFor(broken.code).message);
    // A set, so neither the order of the findings nor a repeated code matters. The row's own code
    // is added to it, which is why `also` lists the others alone.
    std::set<std::string> codes(broken.also.begin(), broken.also.end());
    codes.insert(broken.code);
    // Works in both directions: an extra code fails the case, and so does a code in `also` that no
    // longer appears.
    EXPECT_EQ(Codes(report), codes) << Describe(report);
}

// Rules on the Comprobante and its single Concepto, CRP20101 to CRP20123, one row each. No row
// lists further codes, so each edit has to break exactly one rule. The added second Concepto, for
// instance, has the values the rules ask for, which leaves only the count wrong. "absent" means
// the attribute itself is refused, whatever its value: Descuento fails even when written as 0.
const BrokenPayment kCarrierCases[] = {
    {"TipoDeComprobante", Set(kRoot, "TipoDeComprobante", "I"), "CRP20101", kComprobante,
     "TipoDeComprobante", "P", "I"},
    {"Exportacion", Set(kRoot, "Exportacion", "02"), "CRP20102", kComprobante, "Exportacion", "01",
     "02"},
    {"SubTotal", Set(kRoot, "SubTotal", "0.01"), "CRP20103", kComprobante, "SubTotal", "0", "0.01"},
    {"Moneda", Set(kRoot, "Moneda", "MXN"), "CRP20104", kComprobante, "Moneda", "XXX", "MXN"},
    {"FormaPago", Set(kRoot, "FormaPago", "03"), "CRP20105", kComprobante, "FormaPago", "absent",
     "03"},
    {"MetodoPago", Set(kRoot, "MetodoPago", "PUE"), "CRP20106", kComprobante, "MetodoPago",
     "absent", "PUE"},
    {"CondicionesDePago", Set(kRoot, "CondicionesDePago", "Contado"), "CRP20107", kComprobante,
     "CondicionesDePago", "absent", "Contado"},
    {"Descuento", Set(kRoot, "Descuento", "0"), "CRP20108", kComprobante, "Descuento", "absent",
     "0"},
    {"TipoCambio", Set(kRoot, "TipoCambio", "1"), "CRP20109", kComprobante, "TipoCambio", "absent",
     "1"},
    {"Total", Set(kRoot, "Total", "1"), "CRP20110", kComprobante, "Total", "0", "1"},
    {"SecondConcepto",
     Add("//cfdi:Conceptos",
         "<cfdi:Concepto ClaveProdServ=\"84111506\" Cantidad=\"1\" ClaveUnidad=\"ACT\" "
         "Descripcion=\"Pago\" ValorUnitario=\"0\" Importe=\"0\" ObjetoImp=\"01\"/>"),
     "CRP20111", kConcepto + "[2]", "", "one Concepto", "2 Concepto"},
    {"ConceptoPart",
     Add(kConceptNode, "<cfdi:InformacionAduanera NumeroPedimento=\"23  47  3807  3001234\"/>"),
     "CRP20112", kConcepto, "", "no child but ACuentaTerceros", "InformacionAduanera"},
    {"ClaveProdServ", Set(kConceptNode, "ClaveProdServ", "01010101"), "CRP20113", kConcepto,
     "ClaveProdServ", "84111506", "01010101"},
    {"NoIdentificacion", Set(kConceptNode, "NoIdentificacion", "P-1"), "CRP20114", kConcepto,
     "NoIdentificacion", "absent", "P-1"},
    {"Cantidad", Set(kConceptNode, "Cantidad", "2"), "CRP20115", kConcepto, "Cantidad", "1", "2"},
    {"ClaveUnidad", Set(kConceptNode, "ClaveUnidad", "E48"), "CRP20116", kConcepto, "ClaveUnidad",
     "ACT", "E48"},
    {"Unidad", Set(kConceptNode, "Unidad", "Actividad"), "CRP20117", kConcepto, "Unidad", "absent",
     "Actividad"},
    {"Descripcion", Set(kConceptNode, "Descripcion", "Pago de factura"), "CRP20118", kConcepto,
     "Descripcion", "Pago", "Pago de factura"},
    {"ValorUnitario", Set(kConceptNode, "ValorUnitario", "0.01"), "CRP20119", kConcepto,
     "ValorUnitario", "0", "0.01"},
    {"Importe", Set(kConceptNode, "Importe", "1"), "CRP20120", kConcepto, "Importe", "0", "1"},
    {"ConceptoDescuento", Set(kConceptNode, "Descuento", "0"), "CRP20121", kConcepto, "Descuento",
     "absent", "0"},
    {"ObjetoImp", Set(kConceptNode, "ObjetoImp", "02"), "CRP20122", kConcepto, "ObjetoImp", "01",
     "02"},
    {"ConceptoImpuestos",
     Add(kConceptNode,
         "<cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"0\" Impuesto=\"002\" "
         "TipoFactor=\"Exento\"/></cfdi:Traslados></cfdi:Impuestos>"),
     "CRP20123", kConcepto + "/cfdi:Impuestos", "", "absent", "Impuestos"},
};
// All five instantiations share one test body; only the prefix and the table differ. A new table
// needs its own line like this one and an add call in Pagos20CodeCases.
INSTANTIATE_TEST_SUITE_P(Carrier, Pagos20BrokenRule, ::testing::ValuesIn(kCarrierCases), CaseName);

// The expected totals are the fixture's payment rows at TipoCambioP 17: BaseP 170.59 gives
// 2900.03, ImporteP 27.29 gives 463.93 and Monto 197.88 gives 3363.96. One cent off is refused. A
// total for a tax the payment lacks is expected as 0.00, so writing 0.00 there is accepted.
// BaseTotalMissing relies on that: with TotalTrasladosBaseIVA8 at 0.00 some base total exists, and
// the missing one is answered by CRP20204. Without any base total, as in NoBaseTotal, the answer
// is CRP20267 at the TrasladoP.
const BrokenPayment kTotalsCases[] = {
    {"RetentionTotalWithoutRetentions", Set(kTotalsNode, "TotalRetencionesIVA", "1.00"), "CRP20201",
     kTotales, "TotalRetencionesIVA", "0.00", "1.00"},
    {"IsrRetentionTotalWithoutRetentions", Set(kTotalsNode, "TotalRetencionesISR", "1.00"),
     "CRP20202", kTotales, "TotalRetencionesISR", "0.00", "1.00"},
    {"IepsRetentionTotalWithoutRetentions", Set(kTotalsNode, "TotalRetencionesIEPS", "1.00"),
     "CRP20203", kTotales, "TotalRetencionesIEPS", "0.00", "1.00"},
    {"Base8TotalWithoutTransfers", Set(kTotalsNode, "TotalTrasladosBaseIVA8", "1.00"), "CRP20206",
     kTotales, "TotalTrasladosBaseIVA8", "0.00", "1.00"},
    {"Amount8TotalWithoutTransfers", Set(kTotalsNode, "TotalTrasladosImpuestoIVA8", "1.00"),
     "CRP20207", kTotales, "TotalTrasladosImpuestoIVA8", "0.00", "1.00"},
    {"Base0TotalWithoutTransfers", Set(kTotalsNode, "TotalTrasladosBaseIVA0", "1.00"), "CRP20208",
     kTotales, "TotalTrasladosBaseIVA0", "0.00", "1.00"},
    {"Amount0TotalWithoutTransfers", Set(kTotalsNode, "TotalTrasladosImpuestoIVA0", "1.00"),
     "CRP20209", kTotales, "TotalTrasladosImpuestoIVA0", "0.00", "1.00"},
    {"BaseTotal", Set(kTotalsNode, "TotalTrasladosBaseIVA16", "2900.02"), "CRP20204", kTotales,
     "TotalTrasladosBaseIVA16", "2900.03", "2900.02"},
    {"BaseTotalMissing",
     All({Drop(kTotalsNode, "TotalTrasladosBaseIVA16"),
          Set(kTotalsNode, "TotalTrasladosBaseIVA8", "0.00")}),
     "CRP20204", kTotales, "TotalTrasladosBaseIVA16", "2900.03", ""},
    {"AmountTotal", Set(kTotalsNode, "TotalTrasladosImpuestoIVA16", "463.92"), "CRP20205", kTotales,
     "TotalTrasladosImpuestoIVA16", "463.93", "463.92"},
    {"ExemptBaseTotal", Set(kTotalsNode, "TotalTrasladosBaseIVAExento", "5.00"), "CRP20210",
     kTotales, "TotalTrasladosBaseIVAExento", "0.00", "5.00"},
    {"MontoTotalPagos", Set(kTotalsNode, "MontoTotalPagos", "3363.97"), "CRP20211", kTotales,
     "MontoTotalPagos", "3363.96", "3363.97"},
    {"NoBaseTotal", Drop(kTotalsNode, "TotalTrasladosBaseIVA16"), "CRP20267", kTrasladoP, "BaseP",
     "TotalTrasladosBaseIVA16, TotalTrasladosBaseIVA8, TotalTrasladosBaseIVA0 or "
     "TotalTrasladosBaseIVAExento",
     ""},
    {"NoAmountTotal", Drop(kTotalsNode, "TotalTrasladosImpuestoIVA16"), "CRP20273", kTrasladoP,
     "ImporteP",
     "TotalTrasladosImpuestoIVA16, TotalTrasladosImpuestoIVA8 or TotalTrasladosImpuestoIVA0", ""},
    // Half up, not truncated: 197.88 * 17.125 = 3388.695.
    {"MontoTotalPagosTruncated",
     All({Set(kPagoNode, "TipoCambioP", "17.125"),
          Set(kTotalsNode, "TotalTrasladosBaseIVA16", "2921.35"),
          Set(kTotalsNode, "TotalTrasladosImpuestoIVA16", "467.34"),
          Set(kTotalsNode, "MontoTotalPagos", "3388.69")}),
     "CRP20211", kTotales, "MontoTotalPagos", "3388.70", "3388.69"},
};
INSTANTIATE_TEST_SUITE_P(Totals, Pagos20BrokenRule, ::testing::ValuesIn(kTotalsCases), CaseName);

// Builds a payment with the given FormaDePagoP and just the listed chain attributes, so a row
// shows by omission which one is missing: form 03 with TipoCadPago, CadPago and SelloPago lacks
// CertPago and gives CRP20230. An empty list would change the form alone.
Edit Chain(const char* form, std::vector<const char*> attributes) {
    std::vector<Edit> edits = {Set(kPagoNode, "FormaDePagoP", form)};
    // The attributes share one text, which is what a row expects as `found` when such an attribute
    // is refused.
    for (const char* attribute : attributes) edits.push_back(Set(kPagoNode, attribute, "QUJD"));
    return All(edits);
}

// Where Monto changes, MontoTotalPagos usually follows so that CRP20211 stays out: 197.86 * 17 =
// 3363.62, and 99999999999999999.00 * 17 = 1699999999999999983.00, which passes the maximum in
// pesos though the dollars do not. The cash row with a foreign RFC also sets NomBancoOrdExt,
// because that RFC without a bank name is CRP20223. A 16-digit account is refused for
// CtaBeneficiario, whose pattern takes 10 or 18 digits, while CtaOrdenante's takes 16 as well.
// PaidAboveMonto adds 116.00 + 1392.00 = 1508.00 against a Monto of 197.88.
const BrokenPayment kPaymentCases[] = {
    {"FormaDePagoP", Set(kPagoNode, "FormaDePagoP", "99"), "CRP20212", kPago, "FormaDePagoP",
     "not 99", "99"},
    {"NoTipoCambioP", Drop(kPagoNode, "TipoCambioP"), "CRP20214", kPago, "TipoCambioP", "present",
     ""},
    {"MontoNotPositive",
     All({Set(kPagoNode, "Monto", "0.00"), Set(kTotalsNode, "MontoTotalPagos", "0.00")}),
     "CRP20218", kPago, "Monto",
     // What the Pago pays is not judged against the refused Monto (CRP20276).
     "greater than 0", "0.00"},
    // XXX has no decimals, so Monto's two are too many.
    {"MonedaPXxx",
     Set(kPagoNode, "MonedaP", "XXX"),
     "CRP20213",
     kPago,
     "MonedaP",
     "not XXX",
     "XXX",
     {"CRP20219"}},
    // Pesos take the rate 1: the totals and the equivalence follow from it.
    {"PesosWithARate",
     Set(kPagoNode, "MonedaP", "MXN"),
     "CRP20215",
     kPago,
     "TipoCambioP",
     "1",
     "17.0000",
     {"CRP20204", "CRP20205", "CRP20211", "CRP20238", "CRP20276"}},
    // 115.99 for the dollars (the 1 taken with ten places) and 81.88 for
    // 1392.00 MXN at 17.0000.
    {"MontoBelowTheLowerLimits",
     All({Set(kPagoNode, "Monto", "197.86"), Set(kTotalsNode, "MontoTotalPagos", "3363.62")}),
     "CRP20276", kPago, "Monto", "between 197.87 and 197.89", "197.86"},
    {"MontoDecimals", Set(kPagoNode, "Monto", "197.880"), "CRP20219", kPago, "Monto",
     "at most 2 decimals", "197.880"},
    {"MontoAboveMaximum",
     All({Set(kPagoNode, "Monto", "99999999999999999.00"),
          Set(kTotalsNode, "MontoTotalPagos", "1699999999999999983.00")}),
     "CRP20220", kPago, "Monto", "at most 999999999999999999.999999 MXN, or a Confirmacion",
     "99999999999999999.00"},
    {"RfcEmisorCtaOrdWithCash",
     All({Set(kPagoNode, "FormaDePagoP", "01"), Set(kPagoNode, "RfcEmisorCtaOrd", "XEXX010101000"),
          Set(kPagoNode, "NomBancoOrdExt", "BANK OF TEXAS")}),
     "CRP20221", kPago, "RfcEmisorCtaOrd",
     "absent unless FormaDePagoP 02, 03, 04, 05, 06, 28 or 29", "XEXX010101000"},
    {"ForeignBankWithoutName", Set(kPagoNode, "RfcEmisorCtaOrd", "XEXX010101000"), "CRP20223",
     kPago, "NomBancoOrdExt", "present", ""},
    {"CtaOrdenanteWithCash",
     All({Set(kPagoNode, "FormaDePagoP", "01"), Set(kPagoNode, "CtaOrdenante", "1234567890")}),
     "CRP20224", kPago, "CtaOrdenante", "absent unless FormaDePagoP 02, 03, 04, 05, 06, 28 or 29",
     "1234567890"},
    {"CtaOrdenantePattern", Set(kPagoNode, "CtaOrdenante", "12345"), "CRP20225", kPago,
     "CtaOrdenante", "[0-9]{10}|[0-9]{16}|[0-9]{18}", "12345"},
    {"CtaBeneficiarioPattern", Set(kPagoNode, "CtaBeneficiario", "1234567890123456"), "CRP20226",
     kPago, "CtaBeneficiario", "[0-9]{10}|[0-9]{18}", "1234567890123456"},
    {"RfcEmisorCtaBenWithElectronicMoney",
     All({Set(kPagoNode, "FormaDePagoP", "06"), Set(kPagoNode, "RfcEmisorCtaBen", "BBA830831LJ2")}),
     "CRP20227", kPago, "RfcEmisorCtaBen", "absent unless FormaDePagoP 02, 03, 04, 05, 28 or 29",
     "BBA830831LJ2"},
    {"CtaBeneficiarioWithElectronicMoney",
     All({Set(kPagoNode, "FormaDePagoP", "06"), Set(kPagoNode, "CtaBeneficiario", "1234567890")}),
     "CRP20228", kPago, "CtaBeneficiario", "absent unless FormaDePagoP 02, 03, 04, 05, 28 or 29",
     "1234567890"},
    {"TipoCadPagoWithCheque", Chain("02", {"TipoCadPago", "CertPago", "CadPago", "SelloPago"}),
     "CRP20229", kPago, "TipoCadPago", "absent unless FormaDePagoP 03", "QUJD"},
    {"ChainWithoutCertPago", Chain("03", {"TipoCadPago", "CadPago", "SelloPago"}), "CRP20230",
     kPago, "CertPago", "present", ""},
    {"CertPagoWithoutChain", Chain("03", {"CertPago"}), "CRP20231", kPago, "CertPago", "absent",
     "QUJD"},
    {"ChainWithoutCadPago", Chain("03", {"TipoCadPago", "CertPago", "SelloPago"}), "CRP20232",
     kPago, "CadPago", "present", ""},
    {"CadPagoWithoutChain", Chain("03", {"CadPago"}), "CRP20233", kPago, "CadPago", "absent",
     "QUJD"},
    {"ChainWithoutSelloPago", Chain("03", {"TipoCadPago", "CertPago", "CadPago"}), "CRP20234",
     kPago, "SelloPago", "present", ""},
    {"SelloPagoWithoutChain", Chain("03", {"SelloPago"}), "CRP20235", kPago, "SelloPago", "absent",
     "QUJD"},
    // Both documents in dollars: ImpPagado summed as written, no margin.
    {"PaidAboveMonto",
     All({Set(kSecondNode, "MonedaDR", "USD"), Set(kSecondNode, "EquivalenciaDR", "1")}),
     "CRP20217",
     kPago,
     "Monto",
     "at least 1508.00 (the sum of ImpPagado)",
     "197.88",
     {"CRP20268", "CRP20274"}},
};
// A payment in pesos has a fixed rate and one in another currency needs a rate, so editing MonedaP
// or TipoCambioP moves most figures below it; expect long `also` lists for such rows.
INSTANTIATE_TEST_SUITE_P(Payment, Pagos20BrokenRule, ::testing::ValuesIn(kPaymentCases), CaseName);

// Each edit reaches the payment through converted sums: the bases give 100.00 + 1200.00 / 17 =
// 170.588, the taxes 16.00 + 192.00 / 17 = 27.294. Breaking a base or its grouping therefore
// brings CRP20268, breaking a tax amount CRP20274. With EquivalenciaDR 2 on the first document the
// base sum falls to 50.00 + 70.588 = 120.588, and both appear. RateWithoutAmount loses only the
// tax, so CRP20274 comes alone. Balances work alike: 2000.00 - 1392.00 = 608.00, so an ImpSaldoAnt
// of 0.00 also gives CRP20244.
const BrokenPayment kRelatedDocumentCases[] = {
    {"MonedaDRXxx",
     Set(kFirstNode, "MonedaDR", "XXX"),
     "CRP20236",
     kFirstDocument,
     "MonedaDR",
     "not XXX",
     "XXX",
     {"CRP20240", "CRP20242", "CRP20243"}},
    {"ImpSaldoAntNotPositive",
     Set(kSecondNode, "ImpSaldoAnt", "0.00"),
     "CRP20239",
     kSecondDocument,
     "ImpSaldoAnt",
     "greater than 0",
     "0.00",
     {"CRP20244"}},
    {"ImpPagadoNotPositive",
     All({Set(kFirstNode, "ImpPagado", "0.00"), Set(kFirstNode, "ImpSaldoInsoluto", "116.00")}),
     "CRP20241", kFirstDocument, "ImpPagado", "greater than 0", "0.00"},
    {"TransferBase",
     All({Set(kFirstTransfer, "BaseDR", "0.00"), Set(kFirstTransfer, "ImporteDR", "0.00")}),
     "CRP20255",
     kFirstDocument + kTrasladoDR,
     "BaseDR",
     "greater than 0",
     "0.00",
     {"CRP20268", "CRP20274"}},
    {"TransferTaxKey",
     Set(kFirstTransfer, "ImpuestoDR", "004"),
     "CRP20256",
     kFirstDocument + kTrasladoDR,
     "ImpuestoDR",
     "a key of c_Impuesto",
     "004",
     {"CRP20260", "CRP20268", "CRP20274"}},
    {"RetentionFactorKey",
     WithRetention({Set(kFirstRetention, "TipoFactorDR", "Otro")}),
     "CRP20251",
     kFirstDocument + kRetencionDR,
     "TipoFactorDR",
     "a key of c_TipoFactor",
     "Otro",
     {"CRP20253"}},
    {"NoEquivalenciaDR",
     Drop(kSecondNode, "EquivalenciaDR"),
     "CRP20237",
     kSecondDocument,
     "EquivalenciaDR",
     "present",
     "",
     {"CRP20268", "CRP20274", "CRP20276"}},
    {"SameCurrencyWithoutEquivalence", Drop(kFirstNode, "EquivalenciaDR"), "CRP20238",
     kFirstDocument, "EquivalenciaDR", "1", ""},
    {"SameCurrencyEquivalence",
     Set(kFirstNode, "EquivalenciaDR", "2"),
     "CRP20238",
     kFirstDocument,
     "EquivalenciaDR",
     "1",
     "2",
     {"CRP20268", "CRP20274"}},
    {"ImpSaldoAntDecimals", Set(kSecondNode, "ImpSaldoAnt", "2000.000"), "CRP20240",
     kSecondDocument, "ImpSaldoAnt", "at most 2 decimals", "2000.000"},
    {"ImpPagadoDecimals", Set(kSecondNode, "ImpPagado", "1392.000"), "CRP20242", kSecondDocument,
     "ImpPagado", "at most 2 decimals", "1392.000"},
    {"ImpSaldoInsolutoDecimals", Set(kSecondNode, "ImpSaldoInsoluto", "608.000"), "CRP20243",
     kSecondDocument, "ImpSaldoInsoluto", "at most 2 decimals", "608.000"},
    {"ImpSaldoInsoluto", Set(kSecondNode, "ImpSaldoInsoluto", "608.01"), "CRP20244",
     kSecondDocument, "ImpSaldoInsoluto", "608.00", "608.01"},
    {"ObjetoImpDRKey", Set(kFirstNode, "ObjetoImpDR", "09"), "CRP20245", kFirstDocument,
     "ObjetoImpDR", "a key of c_ObjetoImp", "09"},
    {"NoImpuestosDR",
     DropNode("//pago20:DoctoRelacionado[1]/pago20:ImpuestosDR"),
     "CRP20246",
     kFirstDocument,
     "ObjetoImpDR",
     "ImpuestosDR present",
     "02",
     {"CRP20268", "CRP20274"}},
    {"ImpuestosDRNotObject", Set(kFirstNode, "ObjetoImpDR", "01"), "CRP20247", kFirstDocument,
     "ObjetoImpDR", "ImpuestosDR absent", "01"},
    {"EmptyImpuestosDR",
     DropNode("//pago20:DoctoRelacionado[1]//pago20:TrasladosDR"),
     "CRP20248",
     kFirstDocument + "/pago20:ImpuestosDR",
     "",
     "RetencionesDR or TrasladosDR",
     "",
     {"CRP20268", "CRP20274"}},
    {"RetentionBase",
     WithRetention(
         {Set(kFirstRetention, "BaseDR", "0.00"), Set(kFirstRetention, "ImporteDR", "0.00")}),
     "CRP20249", kFirstDocument + kRetencionDR, "BaseDR", "greater than 0", "0.00"},
    {"RetentionTaxKey",
     WithRetention({Set(kFirstRetention, "ImpuestoDR", "004")}),
     "CRP20250",
     kFirstDocument + kRetencionDR,
     "ImpuestoDR",
     "a key of c_Impuesto",
     "004",
     {"CRP20253"}},
    {"RetentionExempt",
     WithRetention({Set(kFirstRetention, "TipoFactorDR", "Exento")}),
     "CRP20252",
     kFirstDocument + kRetencionDR,
     "TipoFactorDR",
     "not Exento",
     "Exento",
     {"CRP20253"}},
    {"RetentionRateAboveRange",
     WithRetention({Set(kFirstRetention, "TasaOCuotaDR", "0.360000"),
                    Set(kFirstRetention, "ImporteDR", "36.00")}),
     "CRP20253", kFirstDocument + kRetencionDR, "TasaOCuotaDR", "a c_TasaOCuota value for 001 Tasa",
     "0.360000"},
    // 100.00 at 10 %: from trunc(99.995 * 0.1) = 9.99 to roundUp(100.004999... * 0.1) = 10.01.
    {"RetentionAmountAbove", WithRetention({Set(kFirstRetention, "ImporteDR", "10.02")}),
     "CRP20254", kFirstDocument + kRetencionDR, "ImporteDR", "between 9.99 and 10.01", "10.02"},
    {"RetentionAmountBelow", WithRetention({Set(kFirstRetention, "ImporteDR", "9.98")}), "CRP20254",
     kFirstDocument + kRetencionDR, "ImporteDR", "between 9.99 and 10.01", "9.98"},
    {"TransferFactorKey",
     Set(kFirstTransfer, "TipoFactorDR", "Otro"),
     "CRP20257",
     kFirstDocument + kTrasladoDR,
     "TipoFactorDR",
     "a key of c_TipoFactor",
     "Otro",
     {"CRP20260", "CRP20268", "CRP20274"}},
    {"ExemptWithRate",
     Set(kFirstTransfer, "TipoFactorDR", "Exento"),
     "CRP20258",
     kFirstDocument + kTrasladoDR,
     "TasaOCuotaDR",
     "absent for Exento",
     "0.160000",
     {"CRP20268", "CRP20274"}},
    {"RateWithoutAmount",
     Drop(kFirstTransfer, "ImporteDR"),
     "CRP20259",
     kFirstDocument + kTrasladoDR,
     "ImporteDR",
     "present for Tasa",
     "",
     {"CRP20274"}},
    {"TransferRate",
     All({Set(kFirstTransfer, "TasaOCuotaDR", "0.150000"),
          Set(kFirstTransfer, "ImporteDR", "15.00")}),
     "CRP20260",
     kFirstDocument + kTrasladoDR,
     "TasaOCuotaDR",
     "a c_TasaOCuota value for 002 Tasa",
     "0.150000",
     {"CRP20268", "CRP20274"}},
    {"TransferAmount", Set(kSecondTransfer, "ImporteDR", "192.02"), "CRP20261",
     kSecondDocument + kTrasladoDR, "ImporteDR", "between 191.99 and 192.01", "192.02"},
    {"IvaWithObject06",
     Set(kFirstNode, "ObjetoImpDR", "06"),
     "CRP20278",
     kFirstDocument,
     "ObjetoImpDR",
     "no ImpuestoDR 002 or 003",
     "06",
     {"CRP20245"}},
    {"IvaWithObject07",
     Set(kFirstNode, "ObjetoImpDR", "07"),
     "CRP20279",
     kFirstDocument,
     "ObjetoImpDR",
     "a TrasladoDR 003 and no ImpuestoDR 002",
     "07",
     {"CRP20245"}},
};
// Some rows stay at one code by a narrow margin. TransferAmount's 192.02 makes the tax sum 16.00 +
// 192.02 / 17 = 27.2953; the fixture's ImporteP 27.29 still passes as that sum truncated, so
// CRP20274 is not listed. RetentionRateAboveRange writes 36.00, which is 100.00 * 0.36, to keep
// the amount limits of CRP20254 out.
INSTANTIATE_TEST_SUITE_P(RelatedDocument, Pagos20BrokenRule,
                         ::testing::ValuesIn(kRelatedDocumentCases), CaseName);

// XML to insert: the payment's row for the retention that WithRetention puts on the first
// document, 100.00 at 10 % = 10.00. In pesos it needs a TotalRetencionesISR of 10.00 * 17 =
// 170.00; rows that leave this total out get CRP20264.
const char* const kRetentionP =
    "<pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"001\" ImporteP=\"10.00\"/>"
    "</pago20:RetencionesP>";
// The path expected in findings, one letter away from the XML constant above, so take care which
// of the two a row uses. It must be defined before the table below, because objects of one file
// are initialised in the order they are written.
const std::string kRetencionP = kPago + "/pago20:ImpuestosP/pago20:RetencionesP/pago20:RetencionP";

// BaseP and ImporteP are judged from both sides: against the documents and, times 17, against
// Totales. BaseP 170.57 is neither 170.588 rounded nor truncated, and it makes 2899.69 instead of
// 2900.03, hence CRP20268 with CRP20204. RetentionSum stays at one code because 9.99 is within the
// retention's own limits and the total 170.00 follows the 10.00 of the RetencionP.
// RepeatedRetention needs 340.00, twice 10.00 * 17, while RepeatedTransfer leaves the totals as
// they were and expects no code on them.
const BrokenPayment kPaymentTaxCases[] = {
    {"RetentionTaxKey",
     All({Add("//pago20:ImpuestosP",
              "<pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"004\" ImporteP=\"0.00\"/>"
              "</pago20:RetencionesP>"),
          Set(kTotalsNode, "TotalRetencionesIVA", "0.00")}),
     "CRP20262", kRetencionP, "ImpuestoP", "a key of c_Impuesto", "004"},
    // The total the row was meant for cannot be known: TotalRetencionesISR
    // is not "expected" to be 0.00.
    {"RetentionTaxKeyBesideItsTotal",
     All({Add("//pago20:ImpuestosP",
              "<pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"004\" ImporteP=\"10.00\"/>"
              "</pago20:RetencionesP>"),
          Set(kTotalsNode, "TotalRetencionesISR", "170.00")}),
     "CRP20262", kRetencionP, "ImpuestoP", "a key of c_Impuesto", "004"},
    {"RepeatedRetention",
     WithRetention({Add("//pago20:ImpuestosP",
                        "<pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"001\" "
                        "ImporteP=\"10.00\"/><pago20:RetencionP ImpuestoP=\"001\" "
                        "ImporteP=\"10.00\"/></pago20:RetencionesP>"),
                    Set(kTotalsNode, "TotalRetencionesISR", "340.00")}),
     "CRP20263", kRetencionP + "[2]", "ImpuestoP", "one RetencionP per tax", "001"},
    {"RetentionSum",
     WithRetention({Add("//pago20:ImpuestosP", kRetentionP),
                    Set(kTotalsNode, "TotalRetencionesISR", "170.00"),
                    Set(kFirstRetention, "ImporteDR", "9.99")}),
     "CRP20265", kRetencionP, "ImporteP", "9.99", "10.00"},
    {"NoRetentionTotal", WithRetention({Add("//pago20:ImpuestosP", kRetentionP)}), "CRP20264",
     kRetencionP, "ImporteP", "TotalRetencionesIVA, TotalRetencionesISR or TotalRetencionesIEPS",
     ""},
    {"BaseP",
     Set(kPaymentTransfer, "BaseP", "170.57"),
     "CRP20268",
     kTrasladoP,
     "BaseP",
     "170.59",
     "170.57",
     {"CRP20204"}},
    {"ImporteP",
     Set(kPaymentTransfer, "ImporteP", "27.30"),
     "CRP20274",
     kTrasladoP,
     "ImporteP",
     "27.29",
     "27.30",
     {"CRP20205"}},
    {"TransferTaxKey",
     Set(kPaymentTransfer, "ImpuestoP", "004"),
     "CRP20270",
     kTrasladoP,
     "ImpuestoP",
     "a key of c_Impuesto",
     "004",
     // 004 has no rate either; the totals and sums are not judged from the row.
     {"CRP20272"}},
    {"TransferRateKey",
     All({Set(kPaymentTransfer, "TasaOCuotaP", "0.150000"),
          Drop(kTotalsNode, "TotalTrasladosBaseIVA16"),
          Drop(kTotalsNode, "TotalTrasladosImpuestoIVA16"),
          Set(kTotalsNode, "TotalTrasladosBaseIVA0", "0.00"),
          Set(kTotalsNode, "TotalTrasladosImpuestoIVA0", "0.00")}),
     "CRP20272", kTrasladoP, "TasaOCuotaP", "a c_TasaOCuota value for 002 Tasa", "0.150000"},
    {"RepeatedTransfer",
     Add("//pago20:TrasladosP",
         "<pago20:TrasladoP BaseP=\"170.59\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" "
         "TasaOCuotaP=\"0.160000\" ImporteP=\"27.29\"/>"),
     "CRP20271", kTrasladoP + "[2]", "ImpuestoP", "one TrasladoP per tax, factor and rate", "002"},
};
INSTANTIATE_TEST_SUITE_P(PaymentTaxes, Pagos20BrokenRule, ::testing::ValuesIn(kPaymentTaxCases),
                         CaseName);

}  // namespace
}  // namespace cfdi33::testing::pagos20

namespace cfdi33::testing {

// Call this once static initialisation is over: the tables are filled at start-up, and an
// initialiser in another source file may run before them. The entries come in the order of the add
// calls below, and within a table in the order of its rows.
std::vector<CodeCase> Pagos20CodeCases() {
    std::vector<CodeCase> cases;
    // Generic because the tables are arrays of different lengths; taken by reference they keep
    // their length, which the loop needs.
    auto add = [&cases](const char* table, const auto& broken_cases) {
        for (const pagos20::BrokenPayment& broken : broken_cases) {
            // The lambda below keeps its own copy, since it runs after this pass of the loop has
            // ended and a reference to this local would dangle.
            const pagos20::Edit edit = broken.edit;
            cases.push_back(CodeCase{
                std::string("Pagos20") + table + "_" + broken.name, broken.code, false, [edit] {
                    // The fixture is read and checked when the case is run, not while the list is
                    // built, so building the list does no validation.
                    return pagos20::CheckPayments(edit(ReadValidationFixture(pagos20::kFixture)));
                }});
        }
    };
    // The label repeats the instantiation prefix and keeps rows of the same name apart:
    // Pagos20RelatedDocument_TransferTaxKey and Pagos20PaymentTaxes_TransferTaxKey expect
    // different codes.
    add("Carrier", pagos20::kCarrierCases);
    add("Totals", pagos20::kTotalsCases);
    add("Payment", pagos20::kPaymentCases);
    add("RelatedDocument", pagos20::kRelatedDocumentCases);
    add("PaymentTaxes", pagos20::kPaymentTaxCases);
    return cases;
}

}  // namespace cfdi33::testing
