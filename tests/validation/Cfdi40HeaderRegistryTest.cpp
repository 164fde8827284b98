// The rules that need the authority's list of RFCs: not checked without a
// registry or without the entry's column, decided with them.
#include "tests/validation/Cfdi40HeaderTestRun.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using ::testing::Not;

// A registry line starts with the RFC and its status; the fifth column is the postal code and the
// last one the name. These two lines agree with the base invoice, so a test that wants a
// contradiction changes one column.
constexpr const char* kIssuerLine = "EKU9003173C9,1,No,No,42501,601,ESCUELA KEMPER URGATE\n";
constexpr const char* kReceiverLine =
    "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA ESPA\xc3\x91OLA\n";

const char* const kRegistryCodes[] = {"CFDI40138", "CFDI40139", "CFDI40143", "CFDI40144",
                                      "CFDI40145", "CFDI40147", "CFDI40148"};

std::string Base() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

// Runs the header rules with a registry present. A registry that does not list an RFC leads to a
// refusal, while having no registry leaves the rule unchecked, so the two must not be confused.
validation::ValidationReport WithRegistry(const std::string& xml, const std::string& registry) {
    HeaderRun run;
    run.registry = Registry(registry);
    return CheckHeader(xml, run);
}

TEST(Cfdi40HeaderRegistry, WithoutARegistryTheRulesAreNotChecked) {
    const auto report = CheckHeader(Base());
    EXPECT_THAT(report, NoFindings());
    for (const char* code : kRegistryCodes) EXPECT_THAT(report, IsNotChecked(code));
}

TEST(Cfdi40HeaderRegistry, GenericReceiverNeedsNoRegistry) {
    std::string xml = WithAttribute(Base(), kReceiverPath, "Rfc", "XAXX010101000");
    // The generic RFC brings rules of its own: the postal code must equal LugarExpedicion (42501),
    // the regime must be 616, and the use must suit that regime. Without these edits the report
    // would have findings that say nothing about the registry.
    xml = WithAttribute(xml, kReceiverPath, "DomicilioFiscalReceptor", "42501");
    xml = WithAttribute(xml, kReceiverPath, "RegimenFiscalReceptor", "616");
    xml = WithAttribute(xml, kReceiverPath, "UsoCFDI", "S01");
    const auto report = CheckHeader(xml);
    EXPECT_THAT(report, NoFindings());
    // The two issuer codes are left out because the issuer still has an ordinary RFC.
    for (const char* code : {"CFDI40143", "CFDI40144", "CFDI40145", "CFDI40147", "CFDI40148"}) {
        EXPECT_THAT(report, Not(IsNotChecked(code)));
    }
}

TEST(Cfdi40HeaderRegistry, ListedWithTheDocumentsNamesPasses) {
    const auto report = WithRegistry(Base(), std::string(kIssuerLine) + kReceiverLine);
    EXPECT_THAT(report, NoFindings());
    for (const char* code : kRegistryCodes) EXPECT_THAT(report, Not(IsNotChecked(code)));
}

struct RegistryCase {
    const char* name;
    const char* registry;
    const char* attribute_path;  // the node the edit and the finding are on
    const char* code;
    const char* attribute;
    const char* expected;
    const char* found;
};

TEST(Cfdi40HeaderRegistry, RefusesWhatTheListContradicts) {
    // The invoice stays the same and the registry varies, so `found` is what the base document
    // says and `expected` comes from the list. Status 0 counts as not listed: EKU9003173C9 is then
    // refused with CFDI40138, as if it had no line. Status 2 counts as listed: its postal code
    // 65000 is compared with 86991 and gives CFDI40148.
    const RegistryCase cases[] = {
        {"issuer's name", "EKU9003173C9,1,No,No,42501,601,ESCUELA KEMPER URGATE SA DE CV\n",
         kIssuerPath, "CFDI40139", "Nombre", "ESCUELA KEMPER URGATE SA DE CV",
         "ESCUELA KEMPER URGATE"},
        {"issuer not listed", "", kIssuerPath, "CFDI40138", "Nombre",
         "the name of EKU9003173C9 in the list of RFCs not cancelled", "ESCUELA KEMPER URGATE"},
        {"issuer not registered", "EKU9003173C9,0,No,No\n", kIssuerPath, "CFDI40138", "Nombre",
         "the name of EKU9003173C9 in the list of RFCs not cancelled", "ESCUELA KEMPER URGATE"},
        {"receiver not listed", "", kReceiverPath, "CFDI40143", "Rfc",
         "an RFC in the list of RFCs not cancelled", "URE180429TM6"},
        {"receiver's name not listed", "", kReceiverPath, "CFDI40144", "Nombre",
         "the name of URE180429TM6 in the list of RFCs not cancelled",
         "UNIVERSIDAD ROBOTICA ESPA\xc3\x91OLA"},
        {"receiver's postal code not listed", "", kReceiverPath, "CFDI40147",
         "DomicilioFiscalReceptor",
         "the postal code of URE180429TM6 in the list of RFCs not cancelled", "86991"},
        {"receiver's name", "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA ESPANOLA\n",
         kReceiverPath, "CFDI40145", "Nombre", "UNIVERSIDAD ROBOTICA ESPANOLA",
         "UNIVERSIDAD ROBOTICA ESPA\xc3\x91OLA"},
        {"receiver's postal code",
         "URE180429TM6,2,No,No,65000,601,UNIVERSIDAD ROBOTICA ESPA\xc3\x91OLA\n", kReceiverPath,
         "CFDI40148", "DomicilioFiscalReceptor", "65000", "86991"},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = WithRegistry(Base(), c.registry);
        // A registry that lists one party, or neither, can bring several findings at once, so the
        // finding is looked up by its code and not by position.
        const validation::Finding* finding = FindingOf(report, c.code);
        ASSERT_NE(finding, nullptr) << Describe(report);
        EXPECT_EQ(finding->message, validation::RuleFor(c.code).message);
        EXPECT_EQ(finding->node, c.attribute_path);
        EXPECT_EQ(finding->attribute, c.attribute);
        EXPECT_EQ(finding->expected, c.expected);
        EXPECT_EQ(finding->found, c.found);
    }
}

TEST(Cfdi40HeaderRegistry, EntryWithoutTheColumnIsNotChecked) {
    // Lines that stop after the fourth column have neither postal code nor name. Both parties are
    // listed, but the rules that compare those columns have nothing to compare with and must not
    // refuse.
    const auto report = WithRegistry(Base(), "EKU9003173C9,1,No,No\nURE180429TM6,1,No,No\n");
    EXPECT_THAT(report, NoFindings());
    for (const char* code :
         {"CFDI40138", "CFDI40139", "CFDI40144", "CFDI40145", "CFDI40147", "CFDI40148"}) {
        EXPECT_THAT(report, IsNotChecked(code));
    }
    // The receiver is listed: that much is decided.
    EXPECT_THAT(report, Not(IsNotChecked("CFDI40143")));
}

TEST(Cfdi40HeaderRegistry, TheValidatorPassesItsRegistryToTheRules) {
    // The issuer's line is correct and the receiver's differs in the name alone, so CFDI40145 is
    // the finding to expect first.
    const auto validator = MakeTestValidator(
        Registry(std::string(kIssuerLine) + "URE180429TM6,1,No,No,86991,601,OTRA UNIVERSIDAD\n"));
    ValidateOptions options;
    options.validator = validator.get();
    const auto report = ValidateForTest(Base(), options);
    EXPECT_THAT(report, HasFinding("CFDI40145", "Nombre"));
    EXPECT_THAT(report, FirstFindingIs("CFDI40145"));

    // The same invoice without that registry has no finding, which shows that the refusal came
    // from the list handed to the validator and not from the document.
    EXPECT_THAT(ValidateForTest(Base()), NoFindings());
    EXPECT_THAT(ValidateForTest(Base()), IsNotChecked("CFDI40145"));
}

}  // namespace
}  // namespace cfdi33::testing
