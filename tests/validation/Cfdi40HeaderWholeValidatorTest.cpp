// The CFDI 4.0 header through the whole validator, schema first: a value a
// header rule names is answered with that rule's code ahead of anything
// else, and the variations of a valid invoice the authority accepts (global
// invoices, foreign receivers, other currencies, related documents, other
// types) are accepted.
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::IsEmpty;

// Each case edits the text of one valid invoice and sends it through ValidateForTest. The edit
// helpers return a new string, so calls nest, and an outer edit sees the result of the inner ones.
// Documents are held in the tables as callables and are built when the test body runs. The broken
// suite looks at the code of the first finding and ignores later ones, while the accepted suite
// demands an empty list. A new case therefore has to start from a document that is valid apart
// from its one edit.
const char* const kRoot = "/cfdi:Comprobante";
const char* const kReceptor = "/cfdi:Comprobante/cfdi:Receptor";

// Each call asks for the fixture again, so no case sees another's edits.
std::string Invoice() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

// A plain text insertion in front of the first match, with no XML parsing: the fragment must be
// well formed by itself and use a prefix the document declares. When the text is not found, find
// gives npos and insert throws std::out_of_range, which fails the test.
std::string Inserted(std::string xml, const std::string& before, const std::string& fragment) {
    return xml.insert(xml.find(before), fragment);
}

// An invoice to the general public: the generic RFC, its name, the place of
// issue as its address, regime 616 and use S01, with InformacionGlobal.
std::string GlobalInvoice() {
    std::string xml = WithAttribute(Invoice(), kReceptor, "Rfc", "XAXX010101000");
    xml = WithAttribute(xml, kReceptor, "Nombre", "PUBLICO EN GENERAL");
    // Must equal the LugarExpedicion of the fixture; GenericReceiverElsewhere changes just this
    // value and gets CFDI40149.
    xml = WithAttribute(xml, kReceptor, "DomicilioFiscalReceptor", "42501");
    xml = WithAttribute(xml, kReceptor, "RegimenFiscalReceptor", "616");
    xml = WithAttribute(xml, kReceptor, "UsoCFDI", "S01");
    // The schema fixes the order of the root's children, and InformacionGlobal comes before
    // Emisor. The attribute name is spelled in UTF-8 bytes; the escape ends at the o because o is
    // not a hexadecimal digit.
    return Inserted(
        xml, "<cfdi:Emisor",
        "<cfdi:InformacionGlobal Periodicidad=\"01\" Meses=\"01\" A\xc3\xb1o=\"2024\"/>");
}

// The generic RFC for foreigners shares postal code, regime 616 and use S01 with the general
// public's, but has no InformacionGlobal. Residence and tax id are set last, and one accepted case
// strips both again.
std::string ForeignReceiver() {
    std::string xml = WithAttribute(Invoice(), kReceptor, "Rfc", "XEXX010101000");
    xml = WithAttribute(xml, kReceptor, "Nombre", "ACME INC");
    xml = WithAttribute(xml, kReceptor, "DomicilioFiscalReceptor", "42501");
    xml = WithAttribute(xml, kReceptor, "RegimenFiscalReceptor", "616");
    xml = WithAttribute(xml, kReceptor, "UsoCFDI", "S01");
    xml = WithAttribute(xml, kReceptor, "ResidenciaFiscal", "USA");
    return WithAttribute(xml, kReceptor, "NumRegIdTrib", "123456789");
}

// The relation is pasted in unescaped, so it must be plain attribute text. The node lands directly
// before Emisor, where the schema wants it.
std::string RelatedTo(const std::string& xml, const std::string& relation) {
    return Inserted(xml, "<cfdi:Emisor",
                    "<cfdi:CfdiRelacionados TipoRelacion=\"" + relation +
                        "\"><cfdi:CfdiRelacionado UUID=\"5FB2822E-396D-4725-8521-CDC4BDD20CCF\"/>"
                        "</cfdi:CfdiRelacionados>");
}

// The last member is the clock of the run; a case that leaves it out gets noon of 2024-01-10.
struct BrokenHeader {
    std::string name;
    std::string code;
    std::function<std::string()> document;
    std::string now = "2024-01-10T12:00:00";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure shows the parameter as raw bytes.
void PrintTo(const BrokenHeader& broken, std::ostream* out) {
    *out << broken.code << " " << broken.name;
}

class HeaderValueIsItsRulesCode : public ::testing::TestWithParam<BrokenHeader> {};

TEST_P(HeaderValueIsItsRulesCode, First) {
    const BrokenHeader& broken = GetParam();
    const auto report = ValidateForTest(broken.document(), ValidateOptions{broken.now});
    // Fatal on purpose: front() on an empty vector is undefined.
    ASSERT_THAT(report.findings, ::testing::Not(IsEmpty())) << Describe(report);
    EXPECT_EQ(report.findings.front().code, broken.code) << Describe(report);
}

// The day-30 case brings its own clock: February 2024 has 29 days, so a lenient reading would roll
// 2024-02-30T10:00:00 over to 2024-03-01T10:00:00, two hours before that clock. The date is then
// neither old nor in the future, and its form is what is left to refuse.
INSTANTIATE_TEST_SUITE_P(
    OneEdit, HeaderValueIsItsRulesCode,
    ::testing::Values(
        // The schema's dateTime would refuse these as 301 before the pattern's
        // code, and a window read from them came before it.
        BrokenHeader{
            "FechaWithASpace", "CFDI40101",
            [] { return WithAttribute(Invoice(), kRoot, "Fecha", "2024-01-10 10:00:00"); }},
        BrokenHeader{
            "FechaAtHour24", "CFDI40101",
            [] { return WithAttribute(Invoice(), kRoot, "Fecha", "2024-01-10T24:00:00"); }},
        BrokenHeader{"FechaOnADayTheMonthLacks", "CFDI40101",
                     [] { return WithAttribute(Invoice(), kRoot, "Fecha", "2024-02-30T10:00:00"); },
                     "2024-03-01T12:00:00"},
        BrokenHeader{
            "FechaWithFractionOfSecond", "CFDI40101",
            [] { return WithAttribute(Invoice(), kRoot, "Fecha", "2024-01-10T10:00:00.5"); }},
        // Below the schema's 2019 as well as more than five years back.
        BrokenHeader{"GlobalYearBefore2019", "CFDI40136",
                     [] {
                         // With the clock in 2024, five years back is 2019, which the accepted
                         // suite uses; 2018 is the first year past it.
                         return WithAttribute(GlobalInvoice(), "//cfdi:InformacionGlobal",
                                              "A\xc3\xb1o", "2018");
                     }},
        BrokenHeader{"GlobalYearAhead", "CFDI40136",
                     [] {
                         return WithAttribute(GlobalInvoice(), "//cfdi:InformacionGlobal",
                                              "A\xc3\xb1o", "2025");
                     }},
        BrokenHeader{"FormaPagoNotInCatalog", "CFDI40104",
                     [] { return WithAttribute(Invoice(), kRoot, "FormaPago", "07"); }},
        BrokenHeader{"TipoCambioOfSevenDecimals", "CFDI40117",
                     [] {
                         // The currency becomes USD so that the rate is not judged as a peso rate,
                         // which would have to be 1. Seven decimals is one more than the six of
                         // the accepted Dollars case.
                         return WithAttribute(WithAttribute(Invoice(), kRoot, "Moneda", "USD"),
                                              kRoot, "TipoCambio", "17.1234567");
                     }},
        BrokenHeader{"RelationNotInCatalog", "CFDI40137",
                     [] { return RelatedTo(Invoice(), "99"); }},
        BrokenHeader{
            "ForeignResidenceMexico", "CFDI40152",
            [] { return WithAttribute(ForeignReceiver(), kReceptor, "ResidenciaFiscal", "MEX"); }},
        BrokenHeader{"GenericReceiverElsewhere", "CFDI40149",
                     [] {
                         return WithAttribute(GlobalInvoice(), kReceptor, "DomicilioFiscalReceptor",
                                              "06600");
                     }}),
    [](const auto& test_case) { return test_case.param.name; });

// Has no clock of its own: these cases run with the default options of ValidateForTest.
struct AcceptedHeader {
    std::string name;
    std::function<std::string()> document;
};

void PrintTo(const AcceptedHeader& accepted, std::ostream* out) { *out << accepted.name; }

class AcceptedHeaderVariation : public ::testing::TestWithParam<AcceptedHeader> {};

TEST_P(AcceptedHeaderVariation, HasNoFinding) {
    EXPECT_THAT(ValidateForTest(GetParam().document()), NoFindings());
}

INSTANTIATE_TEST_SUITE_P(
    Valid, AcceptedHeaderVariation,
    ::testing::Values(
        AcceptedHeader{"GlobalInvoice", GlobalInvoice},
        AcceptedHeader{"GlobalInvoiceOfFiveYearsBack",
                       [] {
                           return WithAttribute(GlobalInvoice(), "//cfdi:InformacionGlobal",
                                                "A\xc3\xb1o", "2019");
                       }},
        AcceptedHeader{"ForeignReceiver", ForeignReceiver},
        AcceptedHeader{"ForeignReceiverWithoutTaxId",
                       [] {
                           // Both attributes go together, which leaves the generic foreign RFC
                           // with neither residence nor tax id.
                           return WithoutAttribute(
                               WithoutAttribute(ForeignReceiver(), kReceptor, "NumRegIdTrib"),
                               kReceptor, "ResidenciaFiscal");
                       }},
        AcceptedHeader{"Dollars",
                       [] {
                           return WithAttribute(WithAttribute(Invoice(), kRoot, "Moneda", "USD"),
                                                kRoot, "TipoCambio", "16.987654");
                       }},
        AcceptedHeader{"PesosWithExchangeRateOne",
                       [] { return WithAttribute(Invoice(), kRoot, "TipoCambio", "1.000000"); }},
        AcceptedHeader{"CreditNoteToAnInvoice",
                       [] {
                           // The use moves to G02, returns and discounts, along with the type, so
                           // that the pair fits a credit note.
                           const std::string credit = WithAttribute(
                               WithAttribute(Invoice(), kRoot, "TipoDeComprobante", "E"), kReceptor,
                               "UsoCFDI", "G02");
                           return RelatedTo(credit, "01");
                       }},
        AcceptedHeader{"DeferredPayment",
                       [] {
                           // PPD goes with FormaPago 99, to be defined, so the two attributes have
                           // to change together.
                           return WithAttribute(
                               WithAttribute(Invoice(), kRoot, "MetodoPago", "PPD"), kRoot,
                               "FormaPago", "99");
                       }},
        AcceptedHeader{
            "ReceiverInRegime628",
            [] { return WithAttribute(Invoice(), kReceptor, "RegimenFiscalReceptor", "628"); }},
        AcceptedHeader{"IssuedInCancun",
                       [] {
                           // Cancun is at UTC-5, one hour ahead of central Mexico, so 12:50 there
                           // is 11:50 central time. The postal code selects the zone; read as
                           // central time, the same Fecha would be an hour later.
                           return WithAttribute(
                               WithAttribute(Invoice(), kRoot, "LugarExpedicion", "77500"), kRoot,
                               "Fecha", "2024-01-10T12:50:00");
                       }},
        AcceptedHeader{"WithoutSerieAndFolio",
                       [] {
                           return WithoutAttribute(WithoutAttribute(Invoice(), kRoot, "Serie"),
                                                   kRoot, "Folio");
                       }}),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace cfdi33::testing
