// Payments the authority accepts, beyond the fixture's, through the whole
// validator: several currencies, zero-decimal currencies, exempt beside taxed
// transfers, retentions, truncated conversions. Each replaces the fixture's
// Totales and Pago.
#include "tests/validation/Pagos20TestDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing::pagos20 {
namespace {

// Checks that seven hand-written sets of payments pass the validator without a single finding.
// Each row of the table carries raw XML, which the parameterised test swaps into the payment
// fixture in place of its Totales and Pago before the resulting document is validated. gtest makes
// one test of each row and names it after the row. The figures of a row hang together through its
// rates, so changing one means carrying it from the DoctoRelacionado through ImpuestosP to
// Totales.
struct AcceptedPayment {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // ASCII letters, digits or underscores; gtest stops the run on a duplicate or an invalid one.
    const char* name;
    // Sibling elements without a common root, in the order the Pagos 2.0 schema asks for: Totales,
    // then the Pago elements. The text declares no namespace, so the pago20 prefix has to be bound
    // where it is inserted.
    const char* payments;  // Totales and every Pago
};

// gtest finds this through the namespace of its argument, so it must stay beside the struct.
// Without it a failure would show the parameter as raw bytes instead of the row's name.
void PrintTo(const AcceptedPayment& payment, std::ostream* out) { *out << payment.name; }

// Replaces gtest's default numbering, so a test is selected as
// Variations/Pagos20AcceptedPayment.IsValid/TruncatedBase and keeps its name when rows are
// inserted or reordered.
std::string PaymentName(const ::testing::TestParamInfo<AcceptedPayment>& payment_info) {
    return payment_info.param.name;
}

class Pagos20AcceptedPayment : public ::testing::TestWithParam<AcceptedPayment> {};

// One finding from any rule fails the case, including one about a part of the fixture the edit
// leaves alone. A new rule that refuses something in the fixture's Comprobante would therefore
// fail all seven rows at once.
TEST_P(Pagos20AcceptedPayment, IsValid) {
    // The drops are listed ahead of the Add because the added text has elements of the same names
    // as the dropped ones; listed after it, they could take out the new payments.
    const Edit replaced = All(
        {DropNode(kTotalsNode), DropNode(kPagoNode), Add("//pago20:Pagos", GetParam().payments)});
    EXPECT_THAT(ValidateForTest(replaced(ReadValidationFixture(kFixture))), NoFindings());
}

// Totals come from the payment's own rows times TipoCambioP, rounded half up at the end. In the
// yen row BaseP 115 * 0.115 = 13.225 gives 13.23, and Monto 10087 * 0.115 = 1160.005 gives
// 1160.01. The two dollar payments make 171.405234 pesos each: summed first they give 342.81,
// rounded one by one they would give 342.82. A document's amounts are divided by EquivalenciaDR:
// 70.59 / 0.0588235294 = 1200.03. In TruncatedBase the tax 137.93 / 17 = 8.1135 is written 8.11,
// so its total is 8.11 * 17 = 137.87, not 137.93.
const AcceptedPayment kAcceptedPayments[] = {
    {"MixedExemptAndSixteen",
     // an exempt and a 16 % transfer of one document
     "<pago20:Totales TotalTrasladosBaseIVA16=\"1000.00\" TotalTrasladosImpuestoIVA16=\"160.00\" "
     "TotalTrasladosBaseIVAExento=\"100.00\" MontoTotalPagos=\"1216.00\"/><pago20:Pago "
     "FechaPago=\"2024-01-09T12:00:00\" FormaDePagoP=\"03\" MonedaP=\"MXN\" TipoCambioP=\"1\" "
     "Monto=\"1216.00\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C02\" MonedaDR=\"MXN\" EquivalenciaDR=\"1\" "
     "NumParcialidad=\"1\" ImpSaldoAnt=\"1216.00\" ImpPagado=\"1216.00\" ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:TrasladosDR><pago20:TrasladoDR "
     "BaseDR=\"100.00\" ImpuestoDR=\"002\" TipoFactorDR=\"Exento\"/><pago20:TrasladoDR "
     "BaseDR=\"1000.00\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.160000\" "
     "ImporteDR=\"160.00\"/></pago20:TrasladosDR></pago20:ImpuestosDR></"
     "pago20:DoctoRelacionado><pago20:ImpuestosP><pago20:TrasladosP><pago20:TrasladoP "
     "BaseP=\"100.00\" ImpuestoP=\"002\" TipoFactorP=\"Exento\"/><pago20:TrasladoP "
     "BaseP=\"1000.00\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" TasaOCuotaP=\"0.160000\" "
     "ImporteP=\"160.00\"/></pago20:TrasladosP></pago20:ImpuestosP></pago20:Pago>"},
    {"PesosForADollarInvoice",
     // pesos paying a dollar invoice, its taxes divided by an equivalence of 1/17
     "<pago20:Totales TotalTrasladosBaseIVA16=\"1200.03\" TotalTrasladosImpuestoIVA16=\"191.93\" "
     "MontoTotalPagos=\"1392.00\"/><pago20:Pago FechaPago=\"2024-01-09T12:00:00\" "
     "FormaDePagoP=\"03\" MonedaP=\"MXN\" TipoCambioP=\"1\" "
     "Monto=\"1392.00\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C01\" MonedaDR=\"USD\" "
     "EquivalenciaDR=\"0.0588235294\" NumParcialidad=\"1\" ImpSaldoAnt=\"200.00\" "
     "ImpPagado=\"81.88\" ImpSaldoInsoluto=\"118.12\" "
     "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:TrasladosDR><pago20:TrasladoDR "
     "BaseDR=\"70.59\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.160000\" "
     "ImporteDR=\"11.29\"/></pago20:TrasladosDR></pago20:ImpuestosDR></"
     "pago20:DoctoRelacionado><pago20:ImpuestosP><pago20:TrasladosP><pago20:TrasladoP "
     "BaseP=\"1200.03\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" TasaOCuotaP=\"0.160000\" "
     "ImporteP=\"191.93\"/></pago20:TrasladosP></pago20:ImpuestosP></pago20:Pago>"},
    {"YenForAPesoInvoice",
     // yen, without decimals, paying a peso invoice
     "<pago20:Totales TotalTrasladosBaseIVA16=\"13.23\" TotalTrasladosImpuestoIVA16=\"2.07\" "
     "MontoTotalPagos=\"1160.01\"/><pago20:Pago FechaPago=\"2024-01-09T12:00:00\" "
     "FormaDePagoP=\"03\" MonedaP=\"JPY\" TipoCambioP=\"0.115\" "
     "Monto=\"10087\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C04\" MonedaDR=\"MXN\" "
     "EquivalenciaDR=\"8.6957\" NumParcialidad=\"1\" ImpSaldoAnt=\"1160.00\" ImpPagado=\"1160.00\" "
     "ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:TrasladosDR><pago20:TrasladoDR "
     "BaseDR=\"1000.00\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.160000\" "
     "ImporteDR=\"160.00\"/></pago20:TrasladosDR></pago20:ImpuestosDR></"
     "pago20:DoctoRelacionado><pago20:ImpuestosP><pago20:TrasladosP><pago20:TrasladoP "
     "BaseP=\"115\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" TasaOCuotaP=\"0.160000\" "
     "ImporteP=\"18\"/></pago20:TrasladosP></pago20:ImpuestosP></pago20:Pago>"},
    {"DollarsForThreeCurrencies",
     // dollars paying invoices in dollars, pesos and euros
     "<pago20:Totales MontoTotalPagos=\"5175.00\"/><pago20:Pago FechaPago=\"2024-01-09T12:00:00\" "
     "FormaDePagoP=\"03\" MonedaP=\"USD\" TipoCambioP=\"17.2500\" "
     "Monto=\"300.00\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C05\" MonedaDR=\"USD\" EquivalenciaDR=\"1\" "
     "NumParcialidad=\"1\" ImpSaldoAnt=\"100.00\" ImpPagado=\"100.00\" ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"01\"></pago20:DoctoRelacionado><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C06\" MonedaDR=\"MXN\" "
     "EquivalenciaDR=\"17.25\" NumParcialidad=\"1\" ImpSaldoAnt=\"1725.00\" ImpPagado=\"1725.00\" "
     "ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"01\"></pago20:DoctoRelacionado><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C07\" MonedaDR=\"EUR\" "
     "EquivalenciaDR=\"0.92\" NumParcialidad=\"1\" ImpSaldoAnt=\"92.00\" ImpPagado=\"92.00\" "
     "ImpSaldoInsoluto=\"0.00\" ObjetoImpDR=\"01\"></pago20:DoctoRelacionado></pago20:Pago>"},
    {"TwoPaymentsRoundedOnce",
     // two dollar payments whose pesos are summed before rounding
     "<pago20:Totales MontoTotalPagos=\"342.81\"/><pago20:Pago FechaPago=\"2024-01-09T12:00:00\" "
     "FormaDePagoP=\"03\" MonedaP=\"USD\" TipoCambioP=\"17.1234\" "
     "Monto=\"10.01\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C08\" MonedaDR=\"USD\" EquivalenciaDR=\"1\" "
     "NumParcialidad=\"1\" ImpSaldoAnt=\"10.01\" ImpPagado=\"10.01\" ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"01\"></pago20:DoctoRelacionado></pago20:Pago><pago20:Pago "
     "FechaPago=\"2024-01-09T12:00:00\" FormaDePagoP=\"03\" MonedaP=\"USD\" "
     "TipoCambioP=\"17.1234\" Monto=\"10.01\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C09\" MonedaDR=\"USD\" EquivalenciaDR=\"1\" "
     "NumParcialidad=\"1\" ImpSaldoAnt=\"10.01\" ImpPagado=\"10.01\" ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"01\"></pago20:DoctoRelacionado></pago20:Pago>"},
    {"TruncatedBase",
     // a converted base and amount written truncated, a Monto rounded up
     "<pago20:Totales TotalTrasladosBaseIVA16=\"862.07\" TotalTrasladosImpuestoIVA16=\"137.87\" "
     "MontoTotalPagos=\"1000.11\"/><pago20:Pago FechaPago=\"2024-01-09T12:00:00\" "
     "FormaDePagoP=\"03\" MonedaP=\"USD\" TipoCambioP=\"17.0000\" "
     "Monto=\"58.83\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C12\" MonedaDR=\"MXN\" "
     "EquivalenciaDR=\"17.0000\" NumParcialidad=\"1\" ImpSaldoAnt=\"1000.00\" "
     "ImpPagado=\"1000.00\" ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:TrasladosDR><pago20:TrasladoDR "
     "BaseDR=\"862.07\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.160000\" "
     "ImporteDR=\"137.93\"/></pago20:TrasladosDR></pago20:ImpuestosDR></"
     "pago20:DoctoRelacionado><pago20:ImpuestosP><pago20:TrasladosP><pago20:TrasladoP "
     "BaseP=\"50.71\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" TasaOCuotaP=\"0.160000\" "
     "ImporteP=\"8.11\"/></pago20:TrasladosP></pago20:ImpuestosP></pago20:Pago>"},
    {"RetentionsOfTwoThirdsIva",
     // ISR and two thirds of IVA retained beside the transfer
     "<pago20:Totales TotalRetencionesIVA=\"106.67\" TotalRetencionesISR=\"100.00\" "
     "TotalTrasladosBaseIVA16=\"1000.00\" TotalTrasladosImpuestoIVA16=\"160.00\" "
     "MontoTotalPagos=\"1032.00\"/><pago20:Pago FechaPago=\"2024-01-09T12:00:00\" "
     "FormaDePagoP=\"03\" MonedaP=\"MXN\" TipoCambioP=\"1\" "
     "Monto=\"1032.00\"><pago20:DoctoRelacionado "
     "IdDocumento=\"5FB2822E-396D-4725-8521-CDC4BDD20C15\" MonedaDR=\"MXN\" EquivalenciaDR=\"1\" "
     "NumParcialidad=\"1\" ImpSaldoAnt=\"1032.00\" ImpPagado=\"1032.00\" ImpSaldoInsoluto=\"0.00\" "
     "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:RetencionesDR><pago20:RetencionDR "
     "BaseDR=\"1000.00\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.106666\" "
     "ImporteDR=\"106.67\"/><pago20:RetencionDR BaseDR=\"1000.00\" ImpuestoDR=\"001\" "
     "TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.100000\" "
     "ImporteDR=\"100.00\"/></pago20:RetencionesDR><pago20:TrasladosDR><pago20:TrasladoDR "
     "BaseDR=\"1000.00\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.160000\" "
     "ImporteDR=\"160.00\"/></pago20:TrasladosDR></pago20:ImpuestosDR></"
     "pago20:DoctoRelacionado><pago20:ImpuestosP><pago20:RetencionesP><pago20:RetencionP "
     "ImpuestoP=\"002\" ImporteP=\"106.67\"/><pago20:RetencionP ImpuestoP=\"001\" "
     "ImporteP=\"100.00\"/></pago20:RetencionesP><pago20:TrasladosP><pago20:TrasladoP "
     "BaseP=\"1000.00\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" TasaOCuotaP=\"0.160000\" "
     "ImporteP=\"160.00\"/></pago20:TrasladosP></pago20:ImpuestosP></pago20:Pago>"},
};
// ValuesIn copies the rows, but the copies still point at the same string literals, which live as
// long as the program. A row added to the table becomes a test without further registration. Where
// several documents share a payment, their converted amounts have to fit Monto: in
// DollarsForThreeCurrencies 100.00 / 1 + 1725.00 / 17.25 + 92.00 / 0.92 = 300.00 dollars, and
// 300.00 * 17.2500 = 5175.00 pesos.
INSTANTIATE_TEST_SUITE_P(Variations, Pagos20AcceptedPayment, ::testing::ValuesIn(kAcceptedPayments),
                         PaymentName);

}  // namespace
}  // namespace cfdi33::testing::pagos20
