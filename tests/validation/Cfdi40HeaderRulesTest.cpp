// Each case breaks one header rule of the base invoice and expects the
// authority's code where a provider reports it, with what was expected and
// what was found.
#include "tests/validation/Cfdi40HeaderTestRun.h"
#include "tests/validation/cases/RuleCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace cfdi33::testing {
namespace {

using Edit = std::function<std::string(const std::string&)>;

// Makes an edit that gives an attribute a value, adding the attribute where the base invoice has
// none, as with ResidenciaFiscal or Confirmacion. The edit is a function from XML to XML, so a
// case can hold a list of them and run them later.
Edit Set(const char* xpath, const char* name, const char* value) {
    // The capture copies the pointers, not the text. The arguments must therefore outlive the
    // edit, which string literals and the path constants do; the c_str() of a local string would
    // dangle by the time the edit runs.
    return [=](const std::string& xml) { return WithAttribute(xml, xpath, name, value); };
}
// Makes an edit that removes an attribute from the nodes the path matches. With //cfdi:Concepto it
// strips Descuento from all the concepts, which the case without concept discounts depends on.
Edit Unset(const char* xpath, const char* name) {
    return [=](const std::string& xml) { return WithoutAttribute(xml, xpath, name); };
}
// Makes an edit that puts an XML fragment under a parent node. A fragment with a prefix of its
// own, such as the complements below, declares that namespace itself.
Edit Add(const char* parent, const char* fragment) {
    return [=](const std::string& xml) { return WithChild(xml, parent, fragment); };
}

constexpr const char* kGlobalPath = "/cfdi:Comprobante/cfdi:InformacionGlobal";
// Carries nothing but its version: the header cases that use it turn on whether the complement is
// present, not on what it contains.
constexpr const char* kForeignTrade =
    "<cfdi:Complemento><cce20:ComercioExterior "
    "xmlns:cce20=\"http://www.sat.gob.mx/ComercioExterior20\" Version=\"2.0\"/>"
    "</cfdi:Complemento>";
constexpr const char* kLocalTaxes =
    "<cfdi:Complemento><implocal:ImpuestosLocales "
    "xmlns:implocal=\"http://www.sat.gob.mx/implocal\" version=\"1.0\" "
    "TotaldeRetenciones=\"0.00\" TotaldeTraslados=\"10.00\"/></cfdi:Complemento>";

// Makes an edit that adds InformacionGlobal with the given period, months and year. The values go
// into the XML as they are, without escaping, so they must not contain quotes or markup.
Edit Global(const char* periodicidad, const char* meses, const char* year) {
    // The fragment is a std::string so that the edit below owns a copy of it; a captured pointer
    // would dangle once this function returns. The two escaped bytes are the UTF-8 form of the
    // letter ñ in the attribute's name.
    const std::string fragment = std::string("<cfdi:InformacionGlobal Periodicidad=\"") +
                                 periodicidad + "\" Meses=\"" + meses + "\" A\xc3\xb1o=\"" + year +
                                 "\"/>";
    return [=](const std::string& xml) { return WithChild(xml, kRootPath, fragment); };
}

// A foreign receiver as the other foreign-receiver rules want it.
std::vector<Edit> Foreigner(std::vector<Edit> more = {}) {
    // The generic foreign RFC needs the postal code of LugarExpedicion, the regime 616 and a use
    // that suits it. Setting all four keeps a case about ResidenciaFiscal or NumRegIdTrib from
    // also breaking those rules.
    std::vector<Edit> edits{Set(kReceiverPath, "Rfc", "XEXX010101000"),
                            Set(kReceiverPath, "DomicilioFiscalReceptor", "42501"),
                            Set(kReceiverPath, "RegimenFiscalReceptor", "616"),
                            Set(kReceiverPath, "UsoCFDI", "S01")};
    // The extra edits go last, so they see a document that already has the foreign receiver and
    // may replace one of its values.
    edits.insert(edits.end(), more.begin(), more.end());
    return edits;
}

// One broken rule: the edits that break it and the finding that must come out. The test and the
// list of code cases at the end both read these rows.
struct HeaderCase {
    const char* name;
    // Applied from first to last, all to the same document. Some rules need more than one edit to
    // be reached: CFDI40117 looks at the rate of a foreign currency, so Moneda becomes USD before
    // TipoCambio gets seven decimals.
    std::vector<Edit> edits;
    const char* code;
    // Where the finding must be, which need not be where the edit was. GlobalMissing changes the
    // receiver, but the finding is on the InformacionGlobal node that the invoice lacks.
    const char* node;
    const char* attribute;
    // Compared as exact text, so a change to the wording of a rule's explanation has to be made
    // here too.
    const char* expected;
    const char* found;
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name when
// a test fails; without it the message would show the raw bytes of the struct.
void PrintTo(const HeaderCase& header_case, std::ostream* out) { *out << header_case.name; }

// Starts from a fresh copy of the fixture on each call, so cases cannot affect one another. Each
// edit gets the result of the one before, and with no edits the base invoice comes back unchanged.
std::string Edited(const std::vector<Edit>& edits) {
    std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    for (const Edit& edit : edits) xml = edit(xml);
    return xml;
}

// The table is a static inside a function, built on the first call. GoogleTest asks for it while
// registering the tests and Cfdi40HeaderCodeCases may be called from another source file, so a
// plain global could be read before it was initialized. The reference stays valid until the
// program ends.
const std::vector<HeaderCase>& Cases() {
    // The amounts come from the base invoice: SubTotal 1500.00 less Descuento 100.00 is 1400.00,
    // and the expected Total of 1574.00 leaves 174.00 for taxes after withholdings. The clock of
    // the run stands at noon, so a Fecha of 12:10 is past the limit of 12:05. Some edits serve two
    // rows because they break two rules: TipoDeComprobante T gives CFDI40103 on FormaPago and
    // CFDI40120 on Total, and P gives CFDI40109 on SubTotal and CFDI40125 on MetodoPago.
    static const std::vector<HeaderCase> cases{
        {"FechaPattern",
         {Set(kRootPath, "Fecha", "2024-01-10 10:00:00")},
         "CFDI40101",
         kRootPath,
         "Fecha",
         "(20[1-9][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T(([01][0-9]|2[0-3]):[0-5][0-9]:"
         "[0-5][0-9])",
         "2024-01-10 10:00:00"},
        {"FechaYearBeforePattern",
         {Set(kRootPath, "Fecha", "2009-12-31T10:00:00")},
         "CFDI40101",
         kRootPath,
         "Fecha",
         "(20[1-9][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T(([01][0-9]|2[0-3]):[0-5][0-9]:"
         "[0-5][0-9])",
         "2009-12-31T10:00:00"},
        {"FechaAheadOfTheLocalTime",
         {Set(kRootPath, "Fecha", "2024-01-10T12:10:00")},
         "CFDI40101",
         kRootPath,
         "Fecha",
         "no later than 2024-01-10T12:05:00 (local time at 42501)",
         "2024-01-10T12:10:00"},
        {"FormaPagoInTraslado",
         {Set(kRootPath, "TipoDeComprobante", "T")},
         "CFDI40103",
         kRootPath,
         "FormaPago",
         "absent for TipoDeComprobante T",
         "03"},
        {"FormaPagoKey",
         {Set(kRootPath, "FormaPago", "50")},
         "CFDI40104",
         kRootPath,
         "FormaPago",
         "a key of c_FormaPago valid on 2024-01-10",
         "50"},
        {"PpdWithoutNinetyNine",
         {Set(kRootPath, "MetodoPago", "PPD")},
         "CFDI40105",
         kRootPath,
         "FormaPago",
         "99",
         "03"},
        {"PpdWithoutFormaPago",
         {Set(kRootPath, "MetodoPago", "PPD"), Unset(kRootPath, "FormaPago")},
         "CFDI40105",
         kRootPath,
         "FormaPago",
         "99",
         ""},
        {"CertificadoNotACertificate",
         {Set(kRootPath, "Certificado", "QUJDRA==")},
         "CFDI40106",
         kRootPath,
         "Certificado",
         "a base64 DER X.509 certificate (.cer)",
         "QUJDRA=="},
        // A seal made with the certificate verifies whatever NoCertificado says.
        {"CertificadoNotTheOneNumbered",
         {Set(kRootPath, "NoCertificado", "30001000000500003999")},
         "CFDI40106",
         kRootPath,
         "Certificado",
         "the certificate number 30001000000500003999 (NoCertificado)",
         "certificate number 30001000000500003416"},
        {"SubTotalDecimals",
         {Set(kRootPath, "SubTotal", "1500.000")},
         "CFDI40107",
         kRootPath,
         "SubTotal",
         "at most 2 decimals for Moneda MXN",
         "1500.000"},
        {"SubTotalNotTheConcepts",
         {Set(kRootPath, "SubTotal", "1400.00")},
         "CFDI40108",
         kRootPath,
         "SubTotal",
         "1500.00",
         "1400.00"},
        // 1000.004 + 500.004 = 1500.008, rounded once to 1500.01 (rounding each
        // Importe first would give 1500.00).
        {"SubTotalRoundsTheSumOnce",
         {Set("(//cfdi:Concepto)[1]", "Importe", "1000.004"),
          Set("(//cfdi:Concepto)[2]", "Importe", "500.004")},
         "CFDI40108",
         kRootPath,
         "SubTotal",
         "1500.01",
         "1500.00"},
        {"SubTotalOfPago",
         {Set(kRootPath, "TipoDeComprobante", "P")},
         "CFDI40109",
         kRootPath,
         "SubTotal",
         "0",
         "1500.00"},
        {"DescuentoAboveSubTotal",
         {Set(kRootPath, "Descuento", "1600.00")},
         "CFDI40110",
         kRootPath,
         "Descuento",
         "at most SubTotal 1500.00",
         "1600.00"},
        {"DescuentoMissing",
         {Unset(kRootPath, "Descuento")},
         "CFDI40111",
         kRootPath,
         "Descuento",
         "100.00",
         ""},
        {"DescuentoNotTheConcepts",
         {Set(kRootPath, "Descuento", "90.00")},
         "CFDI40111",
         kRootPath,
         "Descuento",
         "100.00",
         "90.00"},
        {"DescuentoWithoutConceptDiscounts",
         {Unset("//cfdi:Concepto", "Descuento")},
         "CFDI40111",
         kRootPath,
         "Descuento",
         "absent: no concept has Descuento",
         "100.00"},
        {"DescuentoDecimals",
         {Set(kRootPath, "Descuento", "100.000")},
         "CFDI40112",
         kRootPath,
         "Descuento",
         "at most 2 decimals for Moneda MXN",
         "100.000"},
        {"MonedaKey",
         {Set(kRootPath, "Moneda", "ZZZ")},
         "CFDI40113",
         kRootPath,
         "Moneda",
         "a key of c_Moneda valid on 2024-01-10",
         "ZZZ"},
        {"TipoCambioOfPesos",
         {Set(kRootPath, "TipoCambio", "17.50")},
         "CFDI40114",
         kRootPath,
         "TipoCambio",
         "1",
         "17.50"},
        {"TipoCambioMissing",
         {Set(kRootPath, "Moneda", "USD")},
         "CFDI40115",
         kRootPath,
         "TipoCambio",
         "present for Moneda USD",
         ""},
        {"TipoCambioWithoutCurrency",
         {Set(kRootPath, "Moneda", "XXX"), Set(kRootPath, "TipoCambio", "1")},
         "CFDI40116",
         kRootPath,
         "TipoCambio",
         "absent for Moneda XXX",
         "1"},
        {"TipoCambioPattern",
         {Set(kRootPath, "Moneda", "USD"), Set(kRootPath, "TipoCambio", "17.1234567")},
         "CFDI40117",
         kRootPath,
         "TipoCambio",
         "[0-9]{1,18}(.[0-9]{1,6})?",
         "17.1234567"},
        {"TotalNotTheSum",
         {Set(kRootPath, "Total", "1600.00")},
         "CFDI40119",
         kRootPath,
         "Total",
         "1574.00",
         "1600.00"},
        {"TotalWithoutLocalTaxes",
         {Add(kRootPath, kLocalTaxes)},
         "CFDI40119",
         kRootPath,
         "Total",
         "1584.00",
         "1574.00"},
        {"TotalAboveTheLimit",
         {Set(kRootPath, "TipoDeComprobante", "T")},
         "CFDI40120",
         kRootPath,
         "Total",
         "at most 0 without Confirmacion",
         "1574.00"},
        {"TipoDeComprobanteKey",
         {Set(kRootPath, "TipoDeComprobante", "X")},
         "CFDI40121",
         kRootPath,
         "TipoDeComprobante",
         "a key of c_TipoDeComprobante valid on 2024-01-10",
         "X"},
        {"ExportWithoutForeignTrade",
         {Set(kRootPath, "Exportacion", "02")},
         "CFDI40122",
         kRootPath,
         "Exportacion",
         "the Comercio Exterior complement with Exportacion 02",
         "02"},
        {"ExportacionKey",
         {Set(kRootPath, "Exportacion", "05")},
         "CFDI40123",
         kRootPath,
         "Exportacion",
         "a key of c_Exportacion valid on 2024-01-10",
         "05"},
        {"ExportacionNotYetInForce",
         {Set(kRootPath, "Exportacion", "04"), Set(kRootPath, "Fecha", "2022-02-01T10:00:00")},
         "CFDI40123",
         kRootPath,
         "Exportacion",
         "a key of c_Exportacion valid on 2022-02-01",
         "04"},
        {"MetodoPagoKey",
         {Set(kRootPath, "MetodoPago", "PUX")},
         "CFDI40124",
         kRootPath,
         "MetodoPago",
         "a key of c_MetodoPago valid on 2024-01-10",
         "PUX"},
        {"MetodoPagoInPago",
         {Set(kRootPath, "TipoDeComprobante", "P")},
         "CFDI40125",
         kRootPath,
         "MetodoPago",
         "absent for TipoDeComprobante P",
         "PUE"},
        {"LugarExpedicionPattern",
         {Set(kRootPath, "LugarExpedicion", "4250")},
         "CFDI40126",
         kRootPath,
         "LugarExpedicion",
         "a key of c_CodigoPostal (five digits, the first two a state's)",
         "4250"},
        {"ConfirmacionNotNeeded",
         {Set(kRootPath, "Confirmacion", "A1b2C")},
         "CFDI40127",
         kRootPath,
         "Confirmacion",
         "absent: Total within 999999999999999999.999999 and no exchange rate",
         "A1b2C"},
        {"ForeignTradeWithoutExport",
         {Add(kRootPath, kForeignTrade)},
         "CFDI40222",
         kRootPath,
         "Exportacion",
         "no Comercio Exterior complement with Exportacion 01",
         "01"},

        {"GlobalMissing",
         {Set(kReceiverPath, "Rfc", "XAXX010101000"),
          Set(kReceiverPath, "Nombre", "PUBLICO EN GENERAL")},
         "CFDI40130",
         kGlobalPath,
         "",
         "present for an invoice to PUBLICO EN GENERAL",
         ""},
        {"PeriodicidadKey",
         {Global("06", "01", "2024")},
         "CFDI40131",
         kGlobalPath,
         "Periodicidad",
         "a key of c_Periodicidad valid on 2024-01-10",
         "06"},
        {"BimonthlyOutsideIncorporacion",
         {Global("05", "13", "2024")},
         "CFDI40132",
         kGlobalPath,
         "Periodicidad",
         "05 only with Emisor RegimenFiscal 621",
         "05 with Emisor RegimenFiscal 601"},
        {"MesesKey",
         {Global("04", "19", "2024")},
         "CFDI40133",
         kGlobalPath,
         "Meses",
         "a key of c_Meses valid on 2024-01-10",
         "19"},
        {"MesesOfAMonth",
         {Global("04", "13", "2024")},
         "CFDI40134",
         kGlobalPath,
         "Meses",
         "one of 01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11, 12",
         "13"},
        {"MesesOfBimonthly",
         {Set(kIssuerPath, "RegimenFiscal", "621"), Global("05", "01", "2024")},
         "CFDI40135",
         kGlobalPath,
         "Meses",
         "one of 13, 14, 15, 16, 17, 18",
         "01"},
        {"YearTooOld",
         {Global("04", "01", "2018")},
         "CFDI40136",
         kGlobalPath,
         "A\xc3\xb1o",
         "from 2019 to 2024",
         "2018"},
        {"YearAhead",
         {Global("04", "01", "2025")},
         "CFDI40136",
         kGlobalPath,
         "A\xc3\xb1o",
         "from 2019 to 2024",
         "2025"},
        {"TipoRelacionKey",
         {Add(kRootPath,
              "<cfdi:CfdiRelacionados TipoRelacion=\"99\"><cfdi:CfdiRelacionado "
              "UUID=\"5FB2822E-396D-4725-8521-CDC4BDD20CCF\"/></cfdi:CfdiRelacionados>")},
         "CFDI40137",
         "/cfdi:Comprobante/cfdi:CfdiRelacionados",
         "TipoRelacion",
         "a key of c_TipoRelacion valid on 2024-01-10",
         "99"},

        {"IssuerRegimeKey",
         {Set(kIssuerPath, "RegimenFiscal", "600")},
         "CFDI40140",
         kIssuerPath,
         "RegimenFiscal",
         "a key of c_RegimenFiscal valid on 2024-01-10",
         "600"},
        {"IssuerRegimeOfAnIndividual",
         {Set(kIssuerPath, "RegimenFiscal", "605")},
         "CFDI40141",
         kIssuerPath,
         "RegimenFiscal",
         "a regime for a persona moral",
         "605"},

        {"PublicNameWithAnRfc",
         {Set(kReceiverPath, "Nombre", "PUBLICO EN GENERAL")},
         "CFDI40146",
         kReceiverPath,
         "Nombre",
         "Rfc XAXX010101000 with this name, not URE180429TM6",
         "PUBLICO EN GENERAL"},
        {"GenericRfcElsewhere",
         {Set(kReceiverPath, "Rfc", "XAXX010101000"),
          Set(kReceiverPath, "RegimenFiscalReceptor", "616"), Set(kReceiverPath, "UsoCFDI", "S01")},
         "CFDI40149",
         kReceiverPath,
         "DomicilioFiscalReceptor",
         "42501",
         "86991"},
        {"ResidenciaKey", Foreigner({Set(kReceiverPath, "ResidenciaFiscal", "XYZ")}), "CFDI40150",
         kReceiverPath, "ResidenciaFiscal", "a key of c_Pais valid on 2024-01-10", "XYZ"},
        {"ResidenciaOfARegisteredRfc",
         {Set(kReceiverPath, "ResidenciaFiscal", "USA")},
         "CFDI40151",
         kReceiverPath,
         "ResidenciaFiscal",
         "absent for Rfc URE180429TM6 (only for XEXX010101000)",
         "USA"},
        {"ResidenciaMexico", Foreigner({Set(kReceiverPath, "ResidenciaFiscal", "MEX")}),
         "CFDI40152", kReceiverPath, "ResidenciaFiscal", "a country other than MEX", "MEX"},
        {"ResidenciaMissingWithTaxId", Foreigner({Set(kReceiverPath, "NumRegIdTrib", "123456789")}),
         "CFDI40153", kReceiverPath, "ResidenciaFiscal", "present with NumRegIdTrib", ""},
        {"ResidenciaMissingWithForeignTrade",
         Foreigner({Set(kRootPath, "Exportacion", "02"), Add(kRootPath, kForeignTrade)}),
         "CFDI40153", kReceiverPath, "ResidenciaFiscal",
         "present with the Comercio Exterior complement", ""},
        {"TaxIdOfARegisteredRfc",
         {Set(kReceiverPath, "NumRegIdTrib", "123456789")},
         "CFDI40154",
         kReceiverPath,
         "NumRegIdTrib",
         "absent for Rfc URE180429TM6 (only for XEXX010101000)",
         "123456789"},
        {"TaxIdMissingWithForeignTrade",
         Foreigner({Set(kReceiverPath, "ResidenciaFiscal", "USA"),
                    Set(kRootPath, "Exportacion", "02"), Add(kRootPath, kForeignTrade)}),
         "CFDI40155", kReceiverPath, "NumRegIdTrib",
         "present with the Comercio Exterior complement", ""},
        {"TaxIdPattern",
         Foreigner({Set(kReceiverPath, "ResidenciaFiscal", "USA"),
                    Set(kReceiverPath, "NumRegIdTrib", "12345")}),
         "CFDI40156", kReceiverPath, "NumRegIdTrib", "[0-9]{9}", "12345"},
        {"ReceiverRegimeKey",
         {Set(kReceiverPath, "RegimenFiscalReceptor", "600")},
         "CFDI40157",
         kReceiverPath,
         "RegimenFiscalReceptor",
         "a key of c_RegimenFiscal valid on 2024-01-10",
         "600"},
        {"ReceiverRegimeOfAnIndividual",
         {Set(kReceiverPath, "RegimenFiscalReceptor", "605")},
         "CFDI40158",
         kReceiverPath,
         "RegimenFiscalReceptor",
         "a regime for a persona moral",
         "605"},
        {"GenericRfcWithARegime",
         {Set(kReceiverPath, "Rfc", "XAXX010101000"),
          Set(kReceiverPath, "DomicilioFiscalReceptor", "42501"),
          Set(kReceiverPath, "RegimenFiscalReceptor", "605"), Set(kReceiverPath, "UsoCFDI", "S01")},
         "CFDI40159",
         kReceiverPath,
         "RegimenFiscalReceptor",
         "616",
         "605"},
        {"UsoKey",
         {Set(kReceiverPath, "UsoCFDI", "G99")},
         "CFDI40160",
         kReceiverPath,
         "UsoCFDI",
         "a key of c_UsoCFDI valid on 2024-01-10",
         "G99"},
        {"UsoOfAnIndividual",
         {Set(kReceiverPath, "UsoCFDI", "D01")},
         "CFDI40161",
         kReceiverPath,
         "UsoCFDI",
         "a use for a persona moral",
         "D01"},
        {"UsoNotForTheRegime",
         {Set(kReceiverPath, "Rfc", "VADA800927DJ3"), Set(kReceiverPath, "UsoCFDI", "D01"),
          Set(kReceiverPath, "RegimenFiscalReceptor", "616")},
         "CFDI40161",
         kReceiverPath,
         "UsoCFDI",
         "a use for RegimenFiscalReceptor 616",
         "D01"},
    };
    return cases;
}

// Adds nothing to the GoogleTest base class; it ties the parameter type to a suite name that
// TEST_P and the instantiation below share.
class Cfdi40HeaderRuleTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Cfdi40HeaderRuleTest, RefusesWithTheCodeWhereTheProviderReportsIt) {
    const HeaderCase& header_case = GetParam();
    // Runs the header rules directly, not the whole validator, so a document that the schema would
    // stop still reaches the rule under test.
    const auto report = CheckHeader(Edited(header_case.edits));
    // Looked up by code because an edit may break other rules as well. Extra findings do not fail
    // the test; a missing one, or one in the wrong place, does.
    const validation::Finding* finding = FindingOf(report, header_case.code);
    // An ASSERT, not an EXPECT: the lines below read through the pointer, so the test has to stop
    // here when there is no finding. The whole report is printed to show what was found instead.
    ASSERT_NE(finding, nullptr) << Describe(report);
    // The message is taken from the rule table, so its text is not repeated in the cases; this
    // checks that the finding carries the message of its own code.
    EXPECT_EQ(finding->message, validation::RuleFor(header_case.code).message);
    EXPECT_EQ(finding->node, header_case.node);
    EXPECT_EQ(finding->attribute, header_case.attribute);
    EXPECT_EQ(finding->expected, header_case.expected);
    EXPECT_EQ(finding->found, header_case.found);
}

// Names a test after its case, for both case types here, since it needs no more than a `name`
// member. GoogleTest wants these names unique within a suite and without spaces or punctuation,
// hence the joined words in the tables.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// The parameters are copied out of the table at registration. A new row in Cases() becomes a test
// of its own with no change here.
INSTANTIATE_TEST_SUITE_P(Cases, Cfdi40HeaderRuleTest, ::testing::ValuesIn(Cases()),
                         CaseName<HeaderCase>);

// Edits near a limit that a provider accepts.
struct AcceptedCase {
    const char* name;
    // An empty list stands for the base invoice itself. That row matters to the other suite too:
    // if the base had a finding of its own, a broken-rule case could pass without its edit doing
    // anything.
    std::vector<Edit> edits;
};

// The same help for failure messages as for HeaderCase; the overload is needed because the two
// types are unrelated.
void PrintTo(const AcceptedCase& accepted, std::ostream* out) { *out << accepted.name; }

class Cfdi40HeaderAcceptedTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(Cfdi40HeaderAcceptedTest, HasNoFinding) {
    // Stricter than the refusal test: a finding of any code fails the case, so the edits must
    // leave the whole header consistent.
    EXPECT_THAT(CheckHeader(Edited(GetParam().edits)), NoFindings());
}

// Several rows are the accepted side of a refused case. Fecha at 12:05:00 is the last moment
// allowed, where 12:10:00 is refused; TipoCambio 17.123456 has the six decimals permitted, where
// 17.1234567 has seven; the year 2019 is the oldest taken, where 2018 is refused; and a nine-digit
// tax id passes for USA, where 12345 does not. The rows with 1.000000, 1500 and 1574.0 show that
// amounts are compared as numbers, not as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cfdi40HeaderAcceptedTest,
    ::testing::ValuesIn(std::vector<AcceptedCase>{
        {"BaseInvoice", {}},
        {"FechaWithinTolerance", {Set(kRootPath, "Fecha", "2024-01-10T12:05:00")}},
        {"TipoCambioOneWithDecimals", {Set(kRootPath, "TipoCambio", "1.000000")}},
        {"SubTotalWithFewerDecimals",
         {Set(kRootPath, "SubTotal", "1500"), Set(kRootPath, "Total", "1574.0")}},
        {"DollarsWithRate",
         {Set(kRootPath, "Moneda", "USD"), Set(kRootPath, "TipoCambio", "17.123456")}},
        {"ExportWithForeignTrade",
         {Set(kRootPath, "Exportacion", "02"), Add(kRootPath, kForeignTrade)}},
        {"GlobalInvoice",
         {Set(kReceiverPath, "Rfc", "XAXX010101000"),
          Set(kReceiverPath, "Nombre", "PUBLICO EN GENERAL"),
          Set(kReceiverPath, "DomicilioFiscalReceptor", "42501"),
          Set(kReceiverPath, "RegimenFiscalReceptor", "616"), Set(kReceiverPath, "UsoCFDI", "S01"),
          Global("01", "12", "2019")}},
        {"ForeignReceiver", Foreigner({Set(kReceiverPath, "ResidenciaFiscal", "USA"),
                                       Set(kReceiverPath, "NumRegIdTrib", "123456789")})},
        {"ForeignReceiverOfAListedCountry",
         Foreigner({Set(kReceiverPath, "ResidenciaFiscal", "DEU"),
                    Set(kReceiverPath, "NumRegIdTrib", "DE123456789")})},
    }),
    CaseName<AcceptedCase>);

// Through the validator, past the schema: the header's code is what a
// service answers first.
TEST(Cfdi40HeaderRules, TheValidatorAnswersTheHeadersCodeFirst) {
    // The edits and codes repeat rows of the table above. What is new here is the route and the
    // order: the finding must survive the full validation and come first.
    const struct {
        Edit edit;
        const char* code;
    } cases[] = {
        {Set(kRootPath, "SubTotal", "1400.00"), "CFDI40108"},
        {Set(kRootPath, "Descuento", "90.00"), "CFDI40111"},
        {Set(kRootPath, "TipoCambio", "17.50"), "CFDI40114"},
        {Set(kReceiverPath, "Nombre", "PUBLICO EN GENERAL"), "CFDI40146"},
        {Set(kReceiverPath, "UsoCFDI", "D01"), "CFDI40161"},
    };
    for (const auto& c : cases) {
        // Other findings may follow in the report; the test fixes the first place alone, so a
        // change in the order of the validator's stages would show up here.
        EXPECT_THAT(ValidateForTest(c.edit(ReadValidationFixture("cfdi40-ingreso.xml"))),
                    FirstFindingIs(c.code));
    }
}

TEST(Cfdi40HeaderRules, RulesOfTheAuthorityOrTheProviderAreNotChecked) {
    // USD needs the exchange rate, or CFDI40115 would refuse the document. With a rate present and
    // FacAtrAdquirente filled in, the document reaches two rules that cannot be decided here.
    const std::string dollars =
        Edited({Set(kRootPath, "Moneda", "USD"), Set(kRootPath, "TipoCambio", "17.50"),
                Set(kIssuerPath, "FacAtrAdquirente", "0123456789")});
    const auto report = CheckHeader(dollars);
    // A rule that was not checked is recorded apart from the findings, so a report can be free of
    // findings and still list open rules. Both are asserted, as a rule that was silently skipped
    // would satisfy the first check alone.
    EXPECT_THAT(report, NoFindings());
    EXPECT_THAT(report, IsNotChecked("CFDI40118"));
    EXPECT_THAT(report, IsNotChecked("CFDI40142"));

    // A confirmation key for a foreign currency may be the exchange rate's.
    const auto confirmed = CheckHeader(WithAttribute(dollars, kRootPath, "Confirmacion", "A1b2C"));
    EXPECT_THAT(confirmed, NoFindings());
    EXPECT_THAT(confirmed, IsNotChecked("CFDI40127"));
    EXPECT_THAT(confirmed, IsNotChecked("CFDI40128"));
    EXPECT_THAT(confirmed, IsNotChecked("CFDI40129"));
    // With a Confirmacion present, CFDI40118 is no longer among the open rules; the doubt moves to
    // the three rules about the key itself.
    EXPECT_THAT(confirmed, ::testing::Not(IsNotChecked("CFDI40118")));
}

}  // namespace

// Offers the broken-rule table to other source files, which is why it stands outside the unnamed
// namespace. Names are distinct but codes are not: CFDI40101 alone has three rows, so a caller
// must not use the code as a key.
std::vector<CodeCase> Cfdi40HeaderCodeCases() {
    std::vector<CodeCase> cases;
    for (const HeaderCase& header_case : Cases()) {
        // A copy of the edits, so that the function stored below owns what it needs and does not
        // refer to the loop variable.
        const std::vector<Edit> edits = header_case.edits;
        // Nothing is validated while the list is built; the document is edited and checked when
        // the stored function is called, anew on each call. The prefix marks the names as header
        // cases when they are listed with others.
        cases.push_back(CodeCase{std::string("Cfdi40Header_") + header_case.name, header_case.code,
                                 false, [edits] { return CheckHeader(Edited(edits)); }});
    }
    return cases;
}

}  // namespace cfdi33::testing
