// The payment fixture, the paths of its nodes, the edits the Pagos 2.0 tests
// make to it, and the payment family run alone over a document.
#ifndef CFDI33_TESTS_VALIDATION_PAGOS20TESTDOCUMENT_H
#define CFDI33_TESTS_VALIDATION_PAGOS20TESTDOCUMENT_H

#include "document/TaxDocument.h"
#include "tests/validation/support/FamilyContext.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/catalogs/Catalogs.h"
#include "validation/catalogs/TaxpayerRegistry.h"
#include "validation/checks/RuleContext.h"
#include "validation/findings/FindingSink.h"
#include "validation/pagos20/Pagos20Matrix.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cfdi33::testing::pagos20 {

using validation::Finding;
using validation::ValidationReport;

using Edit = std::function<std::string(const std::string&)>;

// The strings from here to kTrasladoP are joined at start-up, each from ones defined above it, so
// a base path must stay ahead of the paths built on it.
inline const std::string kFixture = "cfdi40-pago20.xml";
inline const std::string kComprobante = "/cfdi:Comprobante";
inline const std::string kConcepto = kComprobante + "/cfdi:Conceptos/cfdi:Concepto";
inline const std::string kPagos = kComprobante + "/cfdi:Complemento/pago20:Pagos";
inline const std::string kTotales = kPagos + "/pago20:Totales";
inline const std::string kPago = kPagos + "/pago20:Pago";
// Repeated siblings carry their position, counted from 1. Tests compare this text with the node of
// a finding, so it must match the reported path character by character.
inline const std::string kFirstDocument = kPago + "/pago20:DoctoRelacionado[1]";
inline const std::string kSecondDocument = kPago + "/pago20:DoctoRelacionado[2]";
// Begins at the slash and holds no document, so it is appended to a document path such as
// kFirstDocument.
inline const std::string kTrasladoDR = "/pago20:ImpuestosDR/pago20:TrasladosDR/pago20:TrasladoDR";
inline const std::string kRetencionDR =
    "/pago20:ImpuestosDR/pago20:RetencionesDR/pago20:RetencionDR";
inline const std::string kTrasladoP =
    kPago + "/pago20:ImpuestosP/pago20:TrasladosP/pago20:TrasladoP";

// XPaths of the edits.
inline const char* const kRoot = "/cfdi:Comprobante";
inline const char* const kConceptNode = "//cfdi:Concepto";
inline const char* const kTotalsNode = "//pago20:Totales";
inline const char* const kPagoNode = "//pago20:Pago";
// In XPath the index counts within each parent: with a second Pago in the document this would
// match the first related document of both.
inline const char* const kFirstNode = "//pago20:DoctoRelacionado[1]";
inline const char* const kSecondNode = "//pago20:DoctoRelacionado[2]";
inline const char* const kFirstTransfer = "//pago20:DoctoRelacionado[1]//pago20:TrasladoDR";
inline const char* const kSecondTransfer = "//pago20:DoctoRelacionado[2]//pago20:TrasladoDR";
inline const char* const kPaymentTransfer = "//pago20:TrasladoP";

// Returns the edit without running it; the document is given in a second call, as in
// Set(kPagoNode, "MonedaP", "XXX")(xml). The arguments are captured by copy, so the edit can
// outlive the strings it was made from.
inline Edit Set(std::string xpath, std::string name, std::string value) {
    return [=](const std::string& xml) { return WithAttribute(xml, xpath, name, value); };
}
inline Edit Drop(std::string xpath, std::string name) {
    return [=](const std::string& xml) { return WithoutAttribute(xml, xpath, name); };
}
inline Edit DropNode(std::string xpath) {
    return [=](const std::string& xml) { return WithoutNode(xml, xpath); };
}
inline Edit Add(std::string parent, std::string fragment) {
    return [=](const std::string& xml) { return WithChild(xml, parent, fragment); };
}
// Runs the edits in list order, each on the text the one before it returned, so a later edit can
// address a node an earlier one added. An empty list returns the document unchanged.
inline Edit All(std::vector<Edit> edits) {
    return [=](const std::string& xml) {
        std::string edited = xml;
        for (const Edit& edit : edits) edited = edit(edited);
        return edited;
    };
}

// A retention of ISR 10 % on the first document, which no payment-level row
// sums, so that its own rules can be broken alone.
inline const char* const kRetentionFragment =
    "<pago20:RetencionesDR><pago20:RetencionDR BaseDR=\"100.00\" ImpuestoDR=\"001\" "
    "TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.100000\" ImporteDR=\"10.00\"/></pago20:RetencionesDR>";
// The row agrees with itself, 100.00 x 0.100000 = 10.00, so what a test then breaks comes from its
// own edits.
inline Edit WithRetention(std::vector<Edit> then = {}) {
    // The retention goes in ahead of the caller's edits, because those may select it through
    // kFirstRetention. The list was taken by value, so the caller's own is untouched.
    then.insert(then.begin(),
                Add("//pago20:DoctoRelacionado[1]/pago20:ImpuestosDR", kRetentionFragment));
    return All(then);
}
inline const char* const kFirstRetention = "//pago20:DoctoRelacionado[1]//pago20:RetencionDR";

// Loaded on the first call and kept until the process ends, so the cases of one run share a single
// load.
inline const validation::Catalogs& TestCatalogs() {
    static const auto catalogs =
        validation::Catalogs::Load(validation::Catalogs::DefaultDatabase(), "");
    return *catalogs;
}

// The payment family alone, as the validator runs it, so a case sees only
// what the Pagos 2.0 matrix says; keys that the schema's catalogs already
// refuse can be broken here too.
inline ValidationReport CheckPayments(const std::string& xml,
                                      const validation::TaxpayerRegistry* registry = nullptr) {
    // The date and time are fixed, so results do not change with the day the tests run. Without a
    // registry, the rule that needs one is reported as not checked instead of failing.
    const auto document = document::TaxDocument::Parse(xml);
    validation::FindingSink sink;
    validation::RuleContext context =
        FamilyContext(document, TestCatalogs(), registry, "2024-01-10",
                      MexicoTime("2024-01-10T12:00:00"), sink, xml);
    validation::CheckPagos20(context);
    // Taking the report uses up the sink, so it comes after the check has written its findings.
    return std::move(sink).TakeReport("CFDI 4.0");
}

// Order and repetition are lost: two findings of one code count once. Comparing the whole set
// shows that no other code was found; rules left unchecked have to be tested separately.
inline std::set<std::string> Codes(const ValidationReport& report) {
    std::set<std::string> codes;
    for (const Finding& finding : report.findings) codes.insert(finding.code);
    return codes;
}

}  // namespace cfdi33::testing::pagos20

#endif
