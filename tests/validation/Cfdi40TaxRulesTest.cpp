// A concept's Traslado and Retencion: each case breaks one rule of the base
// invoice; c_TasaOCuota's fixed values and ranges by direction.
#include "tests/validation/Cfdi40ConceptRuleRun.h"
#include "tests/validation/cases/RuleCases.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/catalogs/Catalogs.h"
#include "validation/cfdi40/Cfdi40TaxRates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cfdi33::testing {
namespace {

// Two tables of cases each pair an edit of the base invoice with the finding it must cause and the
// further codes that come with it. The tables are functions because they are used twice: by the
// parameterized suites here and by Cfdi40TaxCodeCases, which hands them on under prefixed names.
// The edits keep the other figures consistent where they can, so that the rule under test is the
// one that answers. The rate catalog is also asked directly, without a document, for values at the
// edges of its ranges.
const std::string kTransferPath =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]/cfdi:Impuestos/cfdi:Traslados/"
    "cfdi:Traslado";

// The withholding sits in the second concept, the transfer cases work on the first.
const std::string kWithholdingPath =
    "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos/cfdi:Retenciones/"
    "cfdi:Retencion";

// Applies the pairs from left to right to the same node, each on the result of the one before, and
// leaves the caller's text unchanged.
std::string Set(const std::string& xml, const char* xpath,
                std::initializer_list<std::pair<const char*, const char*>> values) {
    std::string out = xml;
    for (const auto& [name, value] : values) out = WithAttribute(out, xpath, name, value);
    return out;
}

// The edits that change a concept's tax leave the summary out of step.
const std::set<std::string> kSummaryTransfer{"CFDI40215", "CFDI40221"};

class TaxRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TaxRuleTest, RefusesWhatBreaksTheRule) { ExpectRuleCase(GetParam()); }

// Builds a new vector on each call. For a missing attribute, as in RateWithoutImporte, the found
// text is empty.
std::vector<RuleCase> TrasladoCases() {
    return {
        RuleCase{"ZeroBase",
                 [](const std::string& x) {
                     // Importe drops to 0.00 with the base, since 0 x 0.16 is 0; left as it was,
                     // it would break the limits of CFDI40180 as well.
                     return Set(x, kConcept1Transfer, {{"Base", "0"}, {"Importe", "0.00"}});
                 },
                 "CFDI40174", kTransferPath, "Base", "greater than 0", "0", kSummaryTransfer},
        RuleCase{"TaxNotInCatalog",
                 [](const std::string& x) {
                     // No rate row belongs to a tax 004, so the rate rule's CFDI40179 comes along
                     // with the catalog's code.
                     return Set(x, kConcept1Transfer, {{"Impuesto", "004"}});
                 },
                 "CFDI40175",
                 kTransferPath,
                 "Impuesto",
                 "a key of c_Impuesto valid on 2024-01-10",
                 "004",
                 {"CFDI40179", "CFDI40215", "CFDI40221"}},
        RuleCase{"FactorNotInCatalog",
                 [](const std::string& x) {
                     return Set(x, kConcept1Transfer, {{"TipoFactor", "Fijo"}});
                 },
                 "CFDI40176", kTransferPath, "TipoFactor",
                 "a key of c_TipoFactor valid on 2024-01-10", "Fijo", kSummaryTransfer},
        RuleCase{"ExemptWithRate",
                 [](const std::string& x) {
                     // Importe is removed because an exempt transfer may not carry it either; the
                     // rate left behind is then the one thing wrong with the node.
                     return WithoutAttribute(Set(x, kConcept1Transfer, {{"TipoFactor", "Exento"}}),
                                             kConcept1Transfer, "Importe");
                 },
                 "CFDI40177", kTransferPath, "TasaOCuota", "absent", "0.160000", kSummaryTransfer},
        RuleCase{
            "RateWithoutImporte",
            [](const std::string& x) { return WithoutAttribute(x, kConcept1Transfer, "Importe"); },
            "CFDI40178",
            kTransferPath,
            "Importe",
            "present",
            "",
            {"CFDI40221"}},
        RuleCase{"RateNotInCatalog",
                 [](const std::string& x) {
                     // 150.00 is exactly 1000.00 x 0.15, so the amount agrees with the rate and
                     // just the rate itself is refused.
                     return Set(
                         x, kConcept1Transfer,
                         {{"Base", "1000.00"}, {"TasaOCuota", "0.150000"}, {"Importe", "150.00"}});
                 },
                 "CFDI40179", kTransferPath, "TasaOCuota",
                 "a c_TasaOCuota value for 002 Tasa (traslado)", "0.150000", kSummaryTransfer},
        RuleCase{"ImporteAboveUpperLimit",
                 [](const std::string& x) {
                     // Half a cent either way on Base gives 999.995 to 1000.005. Times 0.16 that
                     // is 159.9992 to 160.0008, cut down to 159.99 and rounded up to 160.01, so
                     // 160.02 is one cent too much.
                     return Set(
                         x, kConcept1Transfer,
                         {{"Base", "1000.00"}, {"TasaOCuota", "0.160000"}, {"Importe", "160.02"}});
                 },
                 "CFDI40180", kTransferPath, "Importe", "between 159.99 and 160.01", "160.02",
                 kSummaryTransfer},
        RuleCase{"ImporteBelowLowerLimit",
                 [](const std::string& x) {
                     // One cent under the lower limit of 159.99; both sides share a code and the
                     // expected text.
                     return Set(
                         x, kConcept1Transfer,
                         {{"Base", "1000.00"}, {"TasaOCuota", "0.160000"}, {"Importe", "159.98"}});
                 },
                 "CFDI40180", kTransferPath, "Importe", "between 159.99 and 160.01", "159.98",
                 kSummaryTransfer}};
}

// The prefix keeps test names apart, as ZeroBase and other names occur in both tables.
INSTANTIATE_TEST_SUITE_P(Traslado, TaxRuleTest, ::testing::ValuesIn(TrasladoCases()), CaseName);

std::vector<RuleCase> RetencionCases() {
    return {
        RuleCase{"ZeroBase",
                 [](const std::string& x) {
                     // Importe stays as it was, so it no longer fits a base of 0 and CFDI40186
                     // follows. The transfer case avoids this by setting both.
                     return Set(x, kWithholding, {{"Base", "0"}});
                 },
                 "CFDI40181",
                 kWithholdingPath,
                 "Base",
                 "greater than 0",
                 "0",
                 {"CFDI40186"}},
        RuleCase{"TaxNotInCatalog",
                 [](const std::string& x) {
                     // The unknown tax has no rate row, hence CFDI40185, and no longer matches the
                     // withholding summary, hence CFDI40211.
                     return Set(x, kWithholding, {{"Impuesto", "004"}});
                 },
                 "CFDI40182",
                 kWithholdingPath,
                 "Impuesto",
                 "a key of c_Impuesto valid on 2024-01-10",
                 "004",
                 {"CFDI40185", "CFDI40211"}},
        RuleCase{"FactorNotInCatalog",
                 [](const std::string& x) {
                     // The summary groups withholdings by tax alone, so a changed factor leaves it
                     // in step and just the rate lookup fails too.
                     return Set(x, kWithholding, {{"TipoFactor", "Fijo"}});
                 },
                 "CFDI40183",
                 kWithholdingPath,
                 "TipoFactor",
                 "a key of c_TipoFactor valid on 2024-01-10",
                 "Fijo",
                 {"CFDI40185"}},
        RuleCase{"Exempt",
                 [](const std::string& x) {
                     // Exento is a key of the catalog, so the catalog rule passes and the ban on
                     // exempt withholdings answers, with no further code.
                     return Set(x, kWithholding, {{"TipoFactor", "Exento"}});
                 },
                 "CFDI40184", kWithholdingPath, "TipoFactor", "Tasa or Cuota", "Exento"},
        RuleCase{"RateAboveTheRange",
                 [](const std::string& x) {
                     // ISR may be withheld up to 0.35. The amount is 1000.00 x 0.40, so the limits
                     // hold; the changed Importe is what upsets the summary.
                     return Set(
                         x, kWithholding,
                         {{"Base", "1000.00"}, {"TasaOCuota", "0.400000"}, {"Importe", "400.00"}});
                 },
                 "CFDI40185",
                 kWithholdingPath,
                 "TasaOCuota",
                 "a c_TasaOCuota value for 001 Tasa (retencion)",
                 "0.400000",
                 {"CFDI40211"}},
        RuleCase{"ImporteAboveUpperLimit",
                 [](const std::string& x) {
                     // A rate of 0.10 is inside the ISR range, so the amount alone is wrong. The
                     // limits come from 99.9995 cut to 99.99 and 100.0005 raised to 100.01.
                     return Set(
                         x, kWithholding,
                         {{"Base", "1000.00"}, {"TasaOCuota", "0.100000"}, {"Importe", "100.02"}});
                 },
                 "CFDI40186",
                 kWithholdingPath,
                 "Importe",
                 "between 99.99 and 100.01",
                 "100.02",
                 {"CFDI40211"}}};
}

INSTANTIATE_TEST_SUITE_P(Retencion, TaxRuleTest, ::testing::ValuesIn(RetencionCases()), CaseName);

TEST(TaxRulesTest, ImporteAtEitherLimitPasses) {
    // Both limits are inclusive. Just CFDI40180 is looked for, because the edited amounts may put
    // the summary out of step.
    for (const char* importe : {"159.99", "160.01"}) {
        const auto report = RunConceptRules(
            Set(BaseInvoice(), kConcept1Transfer,
                {{"Base", "1000.00"}, {"TasaOCuota", "0.160000"}, {"Importe", importe}}));
        EXPECT_EQ(FindingWithCode(report, "CFDI40180"), nullptr) << importe;
    }
}

TEST(TaxRulesTest, TrustRegimeWithholdingsNeedTheAuthoritysMark) {
    // An individual in the simplified trust regime invoicing a company.
    std::string xml =
        WithAttribute(BaseInvoice(), "/cfdi:Comprobante/cfdi:Emisor", "Rfc", "XAXX010101AB1");
    xml = WithAttribute(xml, "/cfdi:Comprobante/cfdi:Emisor", "RegimenFiscal", "626");
    // Twelve characters make the receiver a company, while the issuer's thirteen make it an
    // individual; the rules need that pairing together with regime 626.
    xml = WithAttribute(xml, "/cfdi:Comprobante/cfdi:Receptor", "Rfc", "AAA010101AAA");
    const auto report = RunConceptRules(xml);
    // The document alone cannot settle these two rules, so they are expected as unchecked.
    EXPECT_TRUE(IsUnchecked(report, "CFDI140224"));
    EXPECT_TRUE(IsUnchecked(report, "CFDI140225"));
    // Outside that regime neither applies.
    const auto base = RunConceptRules(BaseInvoice());
    EXPECT_FALSE(IsUnchecked(base, "CFDI140224"));
}

// The rate is kept as text and parsed to a decimal, so 0.16 and 0.160000 are the same value. The
// date picks the catalog rows in force.
struct RateCase {
    const char* tax;
    const char* factor;
    const char* rate;
    validation::TaxDirection direction;
    const char* date;
    bool allowed;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.tax << " " << c.factor << " " << c.rate << " on " << c.date;
}

class TaxRateCatalogTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(TaxRateCatalogTest, ReadsFixedValuesRangesAndDirections) {
    // Loaded once, on the first row, and shared by the rest.
    static const auto catalogs =
        validation::Catalogs::Load(validation::Catalogs::DefaultDatabase(), "");
    const RateCase& c = GetParam();
    // The parse result is dereferenced without a check, so a rate in the table has to be a valid
    // decimal.
    EXPECT_EQ(validation::IsCatalogTaxRate(*catalogs, c.date, c.tax, c.factor,
                                           *validation::Decimal::Parse(c.rate), c.direction),
              c.allowed)
        << c.tax << " " << c.factor << " " << c.rate;
}

using validation::TaxDirection;
// Ranges are tested at the limit and one millionth above it, such as 0.350000 and 0.350001.
// 60.000000 is refused in 2024, where the quota ends at 59.1449, though it would fit the range of
// 2026. The suite has no name generator, so cases are numbered by position and a row added in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, TaxRateCatalogTest,
    ::testing::Values(
        RateCase{"002", "Tasa", "0.160000", TaxDirection::Transfer, "2024-01-10", true},
        RateCase{"002", "Tasa", "0.16", TaxDirection::Transfer, "2024-01-10", true},
        RateCase{"002", "Tasa", "0.150000", TaxDirection::Transfer, "2024-01-10", false},
        // The border region's IVA, a row qualified by its own name.
        RateCase{"002", "Tasa", "0.080000", TaxDirection::Transfer, "2024-01-10", true},
        // IVA withheld: any rate from 0 to 0.16.
        RateCase{"002", "Tasa", "0.106667", TaxDirection::Withholding, "2024-01-10", true},
        RateCase{"002", "Tasa", "0.160000", TaxDirection::Withholding, "2024-01-10", true},
        RateCase{"002", "Tasa", "0.160001", TaxDirection::Withholding, "2024-01-10", false},
        // ISR is only withheld, up to 0.35.
        RateCase{"001", "Tasa", "0.100000", TaxDirection::Withholding, "2024-01-10", true},
        RateCase{"001", "Tasa", "0.350000", TaxDirection::Withholding, "2024-01-10", true},
        RateCase{"001", "Tasa", "0.350001", TaxDirection::Withholding, "2024-01-10", false},
        RateCase{"001", "Tasa", "0.100000", TaxDirection::Transfer, "2024-01-10", false},
        // IEPS at 0.03 is transferred only.
        RateCase{"003", "Tasa", "0.030000", TaxDirection::Transfer, "2024-01-10", true},
        RateCase{"003", "Tasa", "0.030000", TaxDirection::Withholding, "2024-01-10", false},
        RateCase{"003", "Tasa", "0.265000", TaxDirection::Withholding, "2024-01-10", true},
        // A factor must match the row's.
        RateCase{"002", "Cuota", "0.160000", TaxDirection::Transfer, "2024-01-10", false},
        // The IEPS quota range: up to 59.1449 from 2022, 72.1605 from 2026.
        RateCase{"003", "Cuota", "1.500000", TaxDirection::Transfer, "2026-02-01", true},
        RateCase{"003", "Cuota", "72.160500", TaxDirection::Transfer, "2026-02-01", true},
        RateCase{"003", "Cuota", "72.160501", TaxDirection::Transfer, "2026-02-01", false},
        RateCase{"003", "Cuota", "1.500000", TaxDirection::Transfer, "2024-01-10", true},
        RateCase{"003", "Cuota", "59.144900", TaxDirection::Transfer, "2025-12-31", true},
        RateCase{"003", "Cuota", "60.000000", TaxDirection::Transfer, "2024-01-10", false},
        RateCase{"003", "Cuota", "1.500000", TaxDirection::Withholding, "2024-01-10", true},
        RateCase{"002", "Cuota", "1.500000", TaxDirection::Transfer, "2024-01-10", false}));

}  // namespace

// Outside the unnamed namespace so that other test sources can link to it. The tables read strings
// and sets built during static initialization, so call it once main has started and not from
// another source's static initializer.
std::vector<CodeCase> Cfdi40TaxCodeCases() {
    std::vector<CodeCase> cases;
    // The non-const reference lets each case be moved out of the returned list instead of copied.
    // The prefix tells apart equal names from the two tables.
    for (CodeCase& code_case : ConceptCodeCases("Cfdi40Tax_Traslado", TrasladoCases()))
        cases.push_back(std::move(code_case));
    for (CodeCase& code_case : ConceptCodeCases("Cfdi40Tax_Retencion", RetencionCases()))
        cases.push_back(std::move(code_case));
    return cases;
}

}  // namespace cfdi33::testing
