// The Concepto rules, third parties, customs entries and parts: each case
// breaks one rule of the base invoice, which itself breaks none.
#include "tests/validation/Cfdi40ConceptRuleRun.h"
#include "tests/validation/cases/RuleCases.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/findings/RuleBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace cfdi33::testing {
namespace {

// Feeds edited copies of the base invoice to the concept rules and compares what they find with
// what each edit should cause. Small helpers take and return the whole XML as text, so they nest,
// and a parent has to be added before its child. Three tables combine these helpers into
// RuleCases, which run through one parameterised test and are also handed out as CodeCases at the
// end. The plain tests cover what a table of refusals can't: amounts exactly on a limit, documents
// that pass, and codes reported as unchecked because the run has no registry or catalog database.
const std::string kConcept1Path = "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]";

// A concept priced 1 x 100.00, so its Importe's limits are 49.99 and 150.01.
std::string Priced(const std::string& xml, const std::string& importe) {
    // The limits fit half a unit of the last written decimal on each factor: 0.5 x 99.995 =
    // 49.9975, cut to 49.99, and 1.5 x 100.005 = 150.0075, raised to 150.01. Writing the quantity
    // as "1.0" or the price as "100" would therefore move them, so the spelling of these values
    // matters as well as their worth.
    std::string out = WithAttribute(xml, kConcept1, "Cantidad", "1");
    out = WithAttribute(out, kConcept1, "ValorUnitario", "100.00");
    out = WithAttribute(out, kConcept1, "Importe", importe);
    // A discount kept from the base invoice could exceed the new Importe and add a finding of its
    // own. Cases about discounts put one back after this call.
    return WithoutAttribute(out, kConcept1, "Descuento");
}

// The parameters take the postal code before the regime, while the markup writes the regime first.
// All are strings, so swapped arguments still compile. Values are inserted unescaped: pass no
// quotes, ampersands or angle brackets.
std::string WithThirdParty(const std::string& xml, const std::string& rfc, const std::string& name,
                           const std::string& postal_code, const std::string& regime) {
    return WithChild(xml, kConcept1,
                     "<cfdi:ACuentaTerceros RfcACuentaTerceros=\"" + rfc +
                         "\" NombreACuentaTerceros=\"" + name +
                         "\" RegimenFiscalACuentaTerceros=\"" + regime +
                         "\" DomicilioFiscalACuentaTerceros=\"" + postal_code + "\"/>");
}

// Serves both as the name a passing document carries and as the expected text of the CFDI40189
// case, so it has to match the rule's own text to the letter, accents included.
const char* kForeignSellersName =
    "EXPEDICIÓN DE CFDI POR RESIDENTES EN MÉXICO QUE PRESTAN SERVICIOS DE INTERMEDIACIÓN "
    "ENTRE TERCEROS A OFERENTES DE BIENES Y SERVICIOS RESIDENTES EN EL EXTRANJERO";

// The parent is an XPath, so the same helper serves a concept and a part; the code expected for a
// bad number depends on which of the two holds it.
std::string WithCustoms(const std::string& xml, const std::string& parent,
                        const std::string& number) {
    return WithChild(xml, parent, "<cfdi:InformacionAduanera NumeroPedimento=\"" + number + "\"/>");
}

// The complement hangs from the Comprobante, not from the concept whose customs entry it forbids.
// The fragment declares the cce20 prefix itself, and the element is left without content because
// the cases need only its presence.
std::string WithForeignTrade(const std::string& xml) {
    return WithChild(xml, "/cfdi:Comprobante",
                     "<cfdi:Complemento><cce20:ComercioExterior "
                     "xmlns:cce20=\"http://www.sat.gob.mx/ComercioExterior20\" "
                     "Version=\"2.0\"/></cfdi:Complemento>");
}

// With the quantity fixed at 1 and a price of 10.00, the Importe's limits are 4.99 and 15.01, from
// 0.5 x 9.995 = 4.9975 and 1.5 x 10.005 = 15.0075.
std::string WithPart(const std::string& xml, const std::string& key, const std::string& unit_value,
                     const std::string& importe) {
    return WithChild(xml, kConcept1,
                     "<cfdi:Parte ClaveProdServ=\"" + key +
                         "\" Cantidad=\"1\" Descripcion=\"Pieza\" ValorUnitario=\"" + unit_value +
                         "\" Importe=\"" + importe + "\"/>");
}

// Used both as the XPath for adding a child to the part and as the node path a finding must
// report. It is built from kConcept1Path, which has to stay defined above it: strings at namespace
// scope are initialised in the order they appear in the file.
const std::string kPart = kConcept1Path + "/cfdi:Parte";
// Groups of 2, 2, 4 and 7 digits with two spaces between them. The malformed cases change one
// thing about this number, such as the spacing, the office 47 or the licence 3807.
const std::string kValidPedimento = "23  47  3807  3001234";

// The first row carries every column the rules compare, here postal code 01000, regime 601 and the
// name; the second stops after four columns, to show what happens when there is nothing to compare
// with. The registry is a function-local static because runs hold only a raw pointer to it, and
// cases holding such runs are copied around and used long after this call.
const validation::TaxpayerRegistry& ThirdPartyRegistry() {
    static const validation::TaxpayerRegistry registry = validation::TaxpayerRegistry::Parse(
        "AAA010101AAA,1,No,No,01000,601,TERCERO SA DE CV\n"
        "BBB010101BBB,1,No,No\n",
        "third parties");
    return registry;
}

ConceptRuleRun WithRegistry() {
    ConceptRuleRun run;
    run.registry = &ThirdPartyRegistry();
    return run;
}

// Moves only the date on which catalog keys must be valid; the registry stays null. ObjetoImp 06
// shows the effect: on the default 2024-01-10 it is refused as no valid key (CFDI40170), while on
// 2025-01-10 it is accepted as a key and the rule about its taxes (CFDI140226) answers instead.
ConceptRuleRun On(const std::string& date) {
    ConceptRuleRun run;
    run.catalog_date = date;
    return run;
}

// Shared by the three instantiations below, so a table is told apart by its prefix, as in
// Concepto/ConceptRuleTest.RefusesWhatBreaksTheRule/KeyOfNoPattern.
class ConceptRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ConceptRuleTest, RefusesWhatBreaksTheRule) { ExpectRuleCase(GetParam()); }

// Builds a new vector on each call, once for the gtest instantiation and once for the code cases.
// An edit has to leave the other rules satisfied, or name the codes it drags along in `also`,
// because any further code fails the case.
std::vector<RuleCase> ConceptoCases() {
    return {
        RuleCase{"KeyOfNoPattern",
                 [](const std::string& x) {
                     // Seven digits, one short of the pattern. No catalog database is given, so a
                     // key of eight digits that is in no catalog would not be refused here.
                     return WithAttribute(x, kConcept1, "ClaveProdServ", "0101010");
                 },
                 "CFDI40162", kConcept1Path, "ClaveProdServ", "8 digits (c_ClaveProdServ)",
                 "0101010"},
        RuleCase{
            "UnitNotInCatalog",
            [](const std::string& x) { return WithAttribute(x, kConcept1, "ClaveUnidad", "ZZZ"); },
            "CFDI40165", kConcept1Path, "ClaveUnidad", "a key of c_ClaveUnidad valid on 2024-01-10",
            "ZZZ"},
        RuleCase{"FreeConceptOnAnInvoice",
                 [](const std::string& x) {
                     // The Importe drops to 0.00 with the price so that it stays within its
                     // limits, and the discount goes because any positive one would exceed a zero
                     // Importe (CFDI40169).
                     std::string out = WithAttribute(x, kConcept1, "ValorUnitario", "0");
                     out = WithAttribute(out, kConcept1, "Importe", "0.00");
                     return WithoutAttribute(out, kConcept1, "Descuento");
                 },
                 "CFDI40166", kConcept1Path, "ValorUnitario", "greater than 0", "0"},
        RuleCase{"ImporteAboveUpperLimit", [](const std::string& x) { return Priced(x, "150.02"); },
                 "CFDI40167", kConcept1Path, "Importe", "between 49.99 and 150.01", "150.02"},
        RuleCase{"ImporteBelowLowerLimit", [](const std::string& x) { return Priced(x, "49.98"); },
                 "CFDI40167", kConcept1Path, "Importe", "between 49.99 and 150.01", "49.98"},
        RuleCase{"DiscountWithMoreDecimals",
                 [](const std::string& x) {
                     // Only the third decimal is wrong: 1.000 is well below the Importe of 100.00,
                     // so CFDI40169 stays silent.
                     return WithAttribute(Priced(x, "100.00"), kConcept1, "Descuento", "1.000");
                 },
                 "CFDI40168", kConcept1Path, "Descuento", "at most 2 decimals", "1.000"},
        RuleCase{"DiscountAboveImporte",
                 [](const std::string& x) {
                     // One cent above the Importe, written with two decimals so that the decimals
                     // rule (CFDI40168) has nothing to say.
                     return WithAttribute(Priced(x, "100.00"), kConcept1, "Descuento", "100.01");
                 },
                 "CFDI40169", kConcept1Path, "Descuento", "at most the Importe 100.00", "100.01"},
        RuleCase{
            "TaxObjectNotYetInForce",
            [](const std::string& x) { return WithAttribute(x, kConcept1, "ObjetoImp", "06"); },
            "CFDI40170", kConcept1Path, "ObjetoImp", "a key of c_ObjetoImp valid on 2024-01-10",
            "06"},
        RuleCase{"TaxObjectWithoutTaxes",
                 [](const std::string& x) {
                     // kConcept1 is a plain char pointer, so one operand must be a std::string for
                     // the + to compile. Without this concept's taxes the summary's withheld
                     // amount (CFDI40211), transfer base (CFDI40215) and transfer amount
                     // (CFDI40221) exceed what the concepts still add up to.
                     return WithoutNode(x, kConcept1 + std::string("/cfdi:Impuestos"));
                 },
                 "CFDI40171",
                 kConcept1Path,
                 "ObjetoImp",
                 "a child Impuestos",
                 "02",
                 // The summary no longer adds up.
                 {"CFDI40211", "CFDI40215", "CFDI40221"}},
        RuleCase{
            "NotObjectWithTaxes",
            [](const std::string& x) { return WithAttribute(x, kConcept1, "ObjetoImp", "01"); },
            "CFDI40172", kConcept1Path, "ObjetoImp", "no child Impuestos", "01"},
        RuleCase{"TaxesWithNoTax",
                 [](const std::string& x) {
                     // Empties Impuestos but keeps the element, which separates this case from the
                     // missing child of CFDI40171. The finding is about the element itself, so the
                     // expected attribute and found value are empty.
                     return WithoutNode(x, kConcept1 + std::string("/cfdi:Impuestos/*"));
                 },
                 "CFDI40173",
                 kConcept1Path + "/cfdi:Impuestos",
                 "",
                 "a Traslado or a Retencion",
                 "",
                 {"CFDI40211", "CFDI40215", "CFDI40221"}},
        RuleCase{
            "NoIvaTransferWithIva",
            [](const std::string& x) { return WithAttribute(x, kConcept1, "ObjetoImp", "06"); },
            "CFDI140226",
            kConcept1Path,
            "ObjetoImp",
            "no Traslado or Retencion of 002 or 003",
            "06",
            {},
            On("2025-01-10")},
        RuleCase{
            "IepsOnlyWithIva",
            [](const std::string& x) { return WithAttribute(x, kConcept1, "ObjetoImp", "07"); },
            "CFDI140227",
            kConcept1Path,
            "ObjetoImp",
            "a Traslado of 003 and no Traslado or Retencion of 002",
            "07",
            {},
            On("2025-01-10")},
        RuleCase{"FuelWithoutComplement",
                 [](const std::string& x) {
                     // Eight digits, so the key passes the pattern and only the absent complement
                     // is left to refuse. The rule depends on the date too, hence a run on
                     // 2026-04-01.
                     return WithAttribute(x, kConcept1, "ClaveProdServ", "15101505");
                 },
                 "CFDI140228",
                 kConcept1Path,
                 "ClaveProdServ",
                 "the hydrocarbons and petroleum products concept complement",
                 "15101505",
                 {},
                 On("2026-04-01")}};
}

// CaseName turns each case's name into the test's, so within a table names must be unique and made
// of letters, digits and underscores, or gtest rejects them.
INSTANTIATE_TEST_SUITE_P(Concepto, ConceptRuleTest, ::testing::ValuesIn(ConceptoCases()), CaseName);

// The first four cases can be decided from the document alone and run without a registry; the last
// four are given one. CFDI40193 appears in both groups with a different source for the right
// postal code: the LugarExpedicion for the foreign sellers' RFC, the registry's row for an
// ordinary one.
std::vector<RuleCase> ACuentaTercerosCases() {
    return {
        RuleCase{"ThirdPartyIsTheIssuer",
                 [](const std::string& x) {
                     // The RFC is the issuer's own. The name need not be the registered one, since
                     // without a registry it is not compared.
                     return WithThirdParty(x, "EKU9003173C9", "ESCUELA", "42501", "601");
                 },
                 "CFDI40188", kConcept1Path + "/cfdi:ACuentaTerceros", "RfcACuentaTerceros",
                 "an RFC other than the issuer's and the receiver's", "EKU9003173C9"},
        RuleCase{"ForeignSellersWithOtherName",
                 [](const std::string& x) {
                     // The postal code and regime are those this RFC requires, so the name alone
                     // is at fault. The next two cases vary the other fields in turn in the same
                     // way.
                     return WithThirdParty(x, "EXT990101NI1", "PLATAFORMA", "42501", "616");
                 },
                 "CFDI40189", kConcept1Path + "/cfdi:ACuentaTerceros", "NombreACuentaTerceros",
                 kForeignSellersName, "PLATAFORMA"},
        RuleCase{"ForeignSellersElsewhere",
                 [](const std::string& x) {
                     return WithThirdParty(x, "EXT990101NI1", kForeignSellersName, "01000", "616");
                 },
                 "CFDI40193", kConcept1Path + "/cfdi:ACuentaTerceros",
                 "DomicilioFiscalACuentaTerceros", "the LugarExpedicion 42501", "01000"},
        RuleCase{"ForeignSellersNotWithoutObligations",
                 [](const std::string& x) {
                     return WithThirdParty(x, "EXT990101NI1", kForeignSellersName, "42501", "601");
                 },
                 "CFDI140223", kConcept1Path + "/cfdi:ACuentaTerceros",
                 "RegimenFiscalACuentaTerceros", "616", "601"},
        RuleCase{"RegimeNotInCatalog",
                 [](const std::string& x) {
                     // RFC, name and postal code match the registry's first row. The regime
                     // differs from that row's 601 as well as being no key, yet `also` is empty:
                     // the case fails if a second code such as CFDI40192 comes with it.
                     return WithThirdParty(x, "AAA010101AAA", "TERCERO SA DE CV", "01000", "699");
                 },
                 "CFDI40191",
                 kConcept1Path + "/cfdi:ACuentaTerceros",
                 "RegimenFiscalACuentaTerceros",
                 "a key of c_RegimenFiscal valid on 2024-01-10",
                 "699",
                 {},
                 WithRegistry()},
        RuleCase{"UnregisteredThirdParty",
                 [](const std::string& x) {
                     // With no row for this RFC, the codes for name (CFDI40189) and regime
                     // (CFDI40192) may come along, but the mismatch codes CFDI40190 and CFDI40193
                     // may not, as there is no registered value to differ from.
                     return WithThirdParty(x, "CCC010101CCC", "OTRO SA", "01000", "601");
                 },
                 "CFDI40187",
                 kConcept1Path + "/cfdi:ACuentaTerceros",
                 "RfcACuentaTerceros",
                 "an RFC of the l_LCO list",
                 "CCC010101CCC",
                 {"CFDI40189", "CFDI40192"},
                 WithRegistry()},
        RuleCase{"ThirdPartyUnderAnotherName",
                 [](const std::string& x) {
                     // A leading part of the registered name, so a comparison by prefix would
                     // wrongly accept it. The expected text is the registry's name, not a
                     // description.
                     return WithThirdParty(x, "AAA010101AAA", "TERCERO", "01000", "601");
                 },
                 "CFDI40190",
                 kConcept1Path + "/cfdi:ACuentaTerceros",
                 "NombreACuentaTerceros",
                 "TERCERO SA DE CV",
                 "TERCERO",
                 {},
                 WithRegistry()},
        RuleCase{"ThirdPartyAtAnotherAddress",
                 [](const std::string& x) {
                     return WithThirdParty(x, "AAA010101AAA", "TERCERO SA DE CV", "02000", "601");
                 },
                 "CFDI40193",
                 kConcept1Path + "/cfdi:ACuentaTerceros",
                 "DomicilioFiscalACuentaTerceros",
                 "01000",
                 "02000",
                 {},
                 WithRegistry()}};
}

INSTANTIATE_TEST_SUITE_P(ACuentaTerceros, ConceptRuleTest,
                         ::testing::ValuesIn(ACuentaTercerosCases()), CaseName);

// The three CFDI40194 cases share a code and differ in the expected text, which tells the step
// that refused: the pattern, then the customs office, then the licence. The number in each of the
// last two is well formed, so it gets past the pattern.
std::vector<RuleCase> AduanaYParteCases() {
    return {
        RuleCase{
            "PedimentoWithSingleSpaces",
            [](const std::string& x) { return WithCustoms(x, kConcept1, "23 47 3807 3001234"); },
            "CFDI40194", kConcept1Path + "/cfdi:InformacionAduanera", "NumeroPedimento",
            "YY  AA  PPPP  NNNNNNN (two spaces apart)", "23 47 3807 3001234"},
        RuleCase{
            "PedimentoOfNoCustomsOffice",
            [](const std::string& x) { return WithCustoms(x, kConcept1, "23  99  3807  3001234"); },
            "CFDI40194", kConcept1Path + "/cfdi:InformacionAduanera", "NumeroPedimento",
            "a customs office of c_Aduana", "23  99  3807  3001234"},
        RuleCase{
            "PedimentoOfNoLicence",
            [](const std::string& x) { return WithCustoms(x, kConcept1, "23  47  0001  3001234"); },
            "CFDI40194", kConcept1Path + "/cfdi:InformacionAduanera", "NumeroPedimento",
            "a licence of c_PatenteAduanal", "23  47  0001  3001234"},
        RuleCase{"PedimentoWithForeignTrade",
                 [](const std::string& x) {
                     // The same number passes without the complement, as a test below shows, so
                     // the complement alone causes this finding.
                     return WithForeignTrade(WithCustoms(x, kConcept1, kValidPedimento));
                 },
                 "CFDI40195", kConcept1Path + "/cfdi:InformacionAduanera", "NumeroPedimento",
                 "absent with the Comercio Exterior complement", kValidPedimento},
        RuleCase{"PartKeyOfNoPattern",
                 [](const std::string& x) { return WithPart(x, "123", "10.00", "10.00"); },
                 "CFDI40196", kPart, "ClaveProdServ", "8 digits (c_ClaveProdServ)", "123"},
        RuleCase{"FreePart",
                 [](const std::string& x) { return WithPart(x, "01010101", "0", "0.00"); },
                 "CFDI40197", kPart, "ValorUnitario", "greater than 0", "0"},
        RuleCase{"PartImporteOutsideLimits",
                 [](const std::string& x) { return WithPart(x, "01010101", "10.00", "15.02"); },
                 "CFDI40198", kPart, "Importe", "between 4.99 and 15.01", "15.02"},
        RuleCase{"PartPedimentoMalformed",
                 [](const std::string& x) {
                     // The part has to exist before kPart can select it, so WithPart is the inner
                     // call. Its own amounts are valid, which leaves the number as the one error.
                     return WithCustoms(WithPart(x, "01010101", "10.00", "10.00"), kPart,
                                        "2347380730012345");
                 },
                 "CFDI40199", kPart + "/cfdi:InformacionAduanera", "NumeroPedimento",
                 "YY  AA  PPPP  NNNNNNN (two spaces apart)", "2347380730012345"},
        RuleCase{"PartPedimentoWithForeignTrade",
                 [](const std::string& x) {
                     return WithForeignTrade(WithCustoms(WithPart(x, "01010101", "10.00", "10.00"),
                                                         kPart, kValidPedimento));
                 },
                 "CFDI40200", kPart + "/cfdi:InformacionAduanera", "NumeroPedimento",
                 "absent with the Comercio Exterior complement", kValidPedimento}};
}

INSTANTIATE_TEST_SUITE_P(AduanaYParte, ConceptRuleTest, ::testing::ValuesIn(AduanaYParteCases()),
                         CaseName);

// The ground the tables stand on: if the base invoice had a finding of its own, cases would fail
// for reasons unrelated to their edits. The streamed front() is evaluated only when the check
// fails, so it is not called on an empty list.
TEST(ConceptRulesTest, BaseInvoiceBreaksNoRule) {
    const auto report = RunConceptRules(BaseInvoice());
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().code;
}

TEST(ConceptRulesTest, BaseInvoicePassesTheWholeValidation) {
    EXPECT_THAT(ValidateForTest(BaseInvoice()), NoFindings());
}

// Pairs with the table's 49.98, 150.02 and 15.02, each one cent outside. Together they pin the
// limits to the cent: a strict comparison fails here, a looser one fails there.
TEST(ConceptRulesTest, LimitsAreInclusive) {
    for (const char* importe : {"49.99", "150.01"}) {
        const auto report = RunConceptRules(Priced(BaseInvoice(), importe));
        EXPECT_EQ(FindingWithCode(report, "CFDI40167"), nullptr) << importe;
    }
    const auto part = RunConceptRules(WithPart(BaseInvoice(), "01010101", "10.00", "15.01"));
    EXPECT_EQ(FindingWithCode(part, "CFDI40198"), nullptr);
}

// Goes through the whole validation instead of the family alone, so it also fails if the concept
// rules are no longer wired into the validator.
TEST(ConceptRulesTest, FindingReachesTheReportWithTheAuthoritysMessage) {
    const auto report = ValidateForTest(Priced(BaseInvoice(), "150.02"));
    EXPECT_THAT(report, HasFinding("CFDI40167", "Importe"));
}

TEST(ConceptRulesTest, ValidatorWithRegistryRefusesAnUnregisteredThirdParty) {
    // Issuer and receiver are listed so that the third party is the one RFC of the three the
    // registry lacks.
    const auto registry = std::make_shared<validation::TaxpayerRegistry>(
        validation::TaxpayerRegistry::Parse("EKU9003173C9,1,No,No,42501,601,ESCUELA KEMPER URGATE\n"
                                            "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA "
                                            "ESPAÑOLA\n",
                                            "issuer and receiver"));
    const auto validator = MakeTestValidator(registry);
    ValidateOptions options;
    // The option holds a raw pointer, so `validator` must stay alive until ValidateForTest
    // returns.
    options.validator = validator.get();
    const auto report = ValidateForTest(
        WithThirdParty(BaseInvoice(), "CCC0101011A1", "OTRO SA", "01000", "601"), options);
    // The RFC ends in 1A1 to fit the SAT's pattern, whose last character is a digit or an A; the
    // table's CCC010101CCC would not fit it.
    EXPECT_THAT(report, HasFinding("CFDI40187", "RfcACuentaTerceros"));
    // A code that was judged must not be listed as unchecked as well.
    EXPECT_THAT(report, ::testing::Not(IsNotChecked("CFDI40187")));
}

// Counterpart of the CFDI40194 and CFDI40195 cases: it shows they fail for their one change and
// not for having a customs entry at all.
TEST(ConceptRulesTest, WellFormedPedimentoOfKnownOfficeAndLicencePasses) {
    const auto report = RunConceptRules(WithCustoms(BaseInvoice(), kConcept1, kValidPedimento));
    EXPECT_TRUE(report.findings.empty());
}

TEST(ConceptRulesTest, ProductKeysArePatternOnlyWithoutCatalogDatabase) {
    const auto report = RunConceptRules(BaseInvoice());
    EXPECT_TRUE(IsUnchecked(report, "CFDI40163"));
    EXPECT_TRUE(IsUnchecked(report, "CFDI40164"));
    // The validator says so once, whichever family reads the keys.
    const auto validated = ValidateForTest(BaseInvoice());
    // Counts notes by the catalog's name, so a second note that mentions c_ClaveProdServ in any
    // wording breaks this test.
    EXPECT_EQ(std::count_if(validated.notes.begin(), validated.notes.end(),
                            [](const std::string& note) {
                                return note.find("c_ClaveProdServ") != std::string::npos;
                            }),
              1);
}

// An empty list of findings could be mistaken for a pass, so the five codes must be reported as
// unchecked. The next test gives the same third party a registry, and the same codes are then
// judged.
TEST(ConceptRulesTest, ThirdPartyRulesAreNotCheckedWithoutRegistry) {
    const auto report = RunConceptRules(
        WithThirdParty(BaseInvoice(), "AAA010101AAA", "TERCERO SA DE CV", "01000", "601"));
    EXPECT_TRUE(report.findings.empty());
    for (const char* code : {"CFDI40187", "CFDI40189", "CFDI40190", "CFDI40192", "CFDI40193"}) {
        EXPECT_TRUE(IsUnchecked(report, code)) << code;
    }
}

TEST(ConceptRulesTest, RegisteredThirdPartyPassesAndUnknownColumnsAreNotChecked) {
    const auto known = RunConceptRules(
        WithThirdParty(BaseInvoice(), "AAA010101AAA", "TERCERO SA DE CV", "01000", "601"),
        WithRegistry());
    EXPECT_TRUE(known.findings.empty());
    for (const char* code : {"CFDI40187", "CFDI40189", "CFDI40190", "CFDI40192", "CFDI40193"}) {
        EXPECT_FALSE(IsUnchecked(known, code)) << code;
    }
    // An entry without the optional columns cannot confirm name or address.
    const auto bare = RunConceptRules(
        WithThirdParty(BaseInvoice(), "BBB010101BBB", "OTRO SA", "01000", "601"), WithRegistry());
    // Missing columns lead to "unchecked", not to a refusal: the row has neither name nor postal
    // code, so OTRO SA and 01000 contradict nothing.
    EXPECT_TRUE(bare.findings.empty());
    EXPECT_TRUE(IsUnchecked(bare, "CFDI40190"));
    EXPECT_TRUE(IsUnchecked(bare, "CFDI40193"));
}

// The same five codes that need a registry for an ordinary RFC count as checked here without one,
// because this RFC has a fixed name and regime 616, and its postal code is compared with the
// document's own LugarExpedicion.
TEST(ConceptRulesTest, ForeignSellersIntermediaryPassesOffline) {
    const auto report = RunConceptRules(
        WithThirdParty(BaseInvoice(), "EXT990101NI1", kForeignSellersName, "42501", "616"));
    EXPECT_TRUE(report.findings.empty());
    for (const char* code : {"CFDI40187", "CFDI40189", "CFDI40190", "CFDI40192", "CFDI40193"}) {
        EXPECT_FALSE(IsUnchecked(report, code)) << code;
    }
}

}  // namespace

// Declared outside the unnamed namespace so that other sources can link to it. The table prefix
// keeps names apart, as in Cfdi40Concept_Concepto_KeyOfNoPattern. Before C++23 the RuleCase vector
// passed in each loop header is destroyed before the body runs, so the CodeCases must own whatever
// they use.
std::vector<CodeCase> Cfdi40ConceptCodeCases() {
    std::vector<CodeCase> cases;
    for (CodeCase& code_case : ConceptCodeCases("Cfdi40Concept_Concepto", ConceptoCases()))
        cases.push_back(std::move(code_case));
    for (CodeCase& code_case :
         ConceptCodeCases("Cfdi40Concept_ACuentaTerceros", ACuentaTercerosCases()))
        cases.push_back(std::move(code_case));
    for (CodeCase& code_case : ConceptCodeCases("Cfdi40Concept_AduanaYParte", AduanaYParteCases()))
        cases.push_back(std::move(code_case));
    return cases;
}

}  // namespace cfdi33::testing
