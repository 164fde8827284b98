// The regimes 628 (Hidrocarburos, legal persons), 629 and 630 (natural
// persons) that c_RegimenFiscal has from 2024-01-01: a document with them is
// accepted, their person kind and dates are judged as for any regime, and
// UsoCFDI, whose catalog lists no use for them, is judged by person kind only.
#include "tests/validation/Cfdi40HeaderTestRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

// Accepted documents go through the whole validator, refused ones through CheckHeader, which runs
// the header rule families alone. WithReceiver builds the documents for both by replacing the
// receiver's RFC, regime and use together, since the rules judge these three against each other.
// Date and person kind are varied one at a time, so each refusal has a single cause.
constexpr const char* kInvoice = "cfdi40-ingreso.xml";
// Thirteen characters make an RFC a natural person's; the company's RFC used in the tables has
// twelve. The person-kind cases depend on that difference.
constexpr const char* kIndividual = "VADA800927DJ3";

struct Receiver {
    const char* rfc;
    const char* regime;
    const char* use;
};

// A null fecha keeps the date of the fixture. A given one also moves the day on which the catalogs
// are read, because CheckHeader takes the first ten characters of Fecha for that.
std::string WithReceiver(const Receiver& receiver, const char* fecha = nullptr) {
    std::string xml = ReadValidationFixture(kInvoice);
    xml = WithAttribute(xml, kReceiverPath, "Rfc", receiver.rfc);
    xml = WithAttribute(xml, kReceiverPath, "RegimenFiscalReceptor", receiver.regime);
    xml = WithAttribute(xml, kReceiverPath, "UsoCFDI", receiver.use);
    if (fecha != nullptr) xml = WithAttribute(xml, kRootPath, "Fecha", fecha);
    return xml;
}

TEST(Cfdi40RegimeCatalog, TheNewerRegimesPassTheWholeValidation) {
    const Receiver receivers[] = {
        {"URE180429TM6", "628", "G03"},
        {kIndividual, "629", "G03"},
        {kIndividual, "630", "D01"},
    };
    for (const Receiver& receiver : receivers) {
        SCOPED_TRACE(receiver.regime);
        const validation::ValidationReport report = ValidateForTest(WithReceiver(receiver));
        EXPECT_THAT(report, NoFindings());
        // An empty finding list is not enough: the skipped check of use against regime has to show
        // up in a note. The search text joins attribute and key, as in "RegimenFiscalReceptor
        // 628", so a note about another regime does not count.
        bool noted = false;
        for (const std::string& note : report.notes)
            noted = noted || note.find("RegimenFiscalReceptor " + std::string(receiver.regime)) !=
                                 std::string::npos;
        EXPECT_TRUE(noted) << "a note says the use was not judged against the regime";
    }
    // The same regime on the issuer's side, with the receiver left as the fixture has it.
    const std::string issuer_628 =
        WithAttribute(ReadValidationFixture(kInvoice), kIssuerPath, "RegimenFiscal", "628");
    EXPECT_THAT(ValidateForTest(issuer_628), NoFindings());
}

// expected and found are compared word for word with the finding, so a change to the wording of a
// rule has to be made here too.
struct RegimeCase {
    const char* name;
    Receiver receiver;
    const char* fecha;  // null: the fixture's
    const char* code;
    const char* attribute;
    const char* expected;
    const char* found;
};

void PrintTo(const RegimeCase& regime_case, std::ostream* out) { *out << regime_case.name; }

class Cfdi40NewerRegime : public ::testing::TestWithParam<RegimeCase> {};

TEST_P(Cfdi40NewerRegime, IsJudgedAsTheCatalogSays) {
    const RegimeCase& regime_case = GetParam();
    // The default HeaderRun applies: built-in catalogs, no registry and the clock at noon of
    // 2024-01-10.
    const validation::ValidationReport report =
        CheckHeader(WithReceiver(regime_case.receiver, regime_case.fecha));
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(report.findings.empty()) << Describe(report);
    const validation::Finding& first = report.findings.front();
    EXPECT_EQ(first.code, regime_case.code) << Describe(report);
    // Regime and use are both attributes of Receptor, so the node is the same for every case.
    EXPECT_EQ(first.node, kReceiverPath);
    EXPECT_EQ(first.attribute, regime_case.attribute);
    EXPECT_EQ(first.expected, regime_case.expected);
    EXPECT_EQ(first.found, regime_case.found);
    EXPECT_EQ(first.message, validation::RuleFor(regime_case.code).message);
}

// BeforeItsValidity dates the invoice 2023-12-31, one day before regime 628 starts, and is refused
// although the clock already says 2024-01-10: the date of the document decides. In the last case
// 628 does suit a company, so the regime rules pass and D01, a use for individuals, is what fails.
INSTANTIATE_TEST_SUITE_P(
    Receiver, Cfdi40NewerRegime,
    ::testing::Values(RegimeCase{"BeforeItsValidity",
                                 {"URE180429TM6", "628", "G03"},
                                 "2023-12-31T10:00:00",
                                 "CFDI40157",
                                 "RegimenFiscalReceptor",
                                 "a key of c_RegimenFiscal valid on 2023-12-31",
                                 "628"},
                      RegimeCase{"HydrocarbonsOfAnIndividual",
                                 {kIndividual, "628", "G03"},
                                 nullptr,
                                 "CFDI40158",
                                 "RegimenFiscalReceptor",
                                 "a regime for a persona f\xc3\xadsica",
                                 "628"},
                      RegimeCase{"MultinationalsOfACompany",
                                 {"URE180429TM6", "629", "G03"},
                                 nullptr,
                                 "CFDI40158",
                                 "RegimenFiscalReceptor",
                                 "a regime for a persona moral",
                                 "629"},
                      RegimeCase{"SharesOfACompany",
                                 {"URE180429TM6", "630", "G03"},
                                 nullptr,
                                 "CFDI40158",
                                 "RegimenFiscalReceptor",
                                 "a regime for a persona moral",
                                 "630"},
                      RegimeCase{"AnIndividualsUseForACompany",
                                 {"URE180429TM6", "628", "D01"},
                                 nullptr,
                                 "CFDI40161",
                                 "UsoCFDI",
                                 "a use for a persona moral",
                                 "D01"}),
    [](const ::testing::TestParamInfo<RegimeCase>& param) { return param.param.name; });

}  // namespace
}  // namespace cfdi33::testing
