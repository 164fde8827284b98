// Without the postal-code catalog: Fecha read in the zone of LugarExpedicion's
// state for the date window (401) and CFDI40101, the window widened, with a
// note, only where the catalog alone tells the zone; postal codes of no state
// refused.
#include "tests/validation/Cfdi40HeaderTestRun.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kRoot = "/cfdi:Comprobante";

validation::ValidationReport ValidateAt(const std::string& place, const std::string& fecha,
                                        const std::string& now) {
    std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    xml = WithAttribute(xml, kRoot, "LugarExpedicion", place);
    xml = WithAttribute(xml, kRoot, "Fecha", fecha);
    return ValidateForTest(xml, ValidateOptions{now});
}

struct WindowCase {
    const char* name;
    const char* place;
    const char* fecha;  // local time at the place
    const char* now;    // the stamping time, central time (UTC-6)
    bool ahead;         // 401 and CFDI40101
    bool too_old;       // 401 only
};

TEST(PlaceOfIssueTimeZone, FechaIsJudgedInTheZoneOfTheState) {
    const WindowCase cases[] = {
        // Hidalgo, central time.
        {"central, 10 minutes ahead", "42501", "2024-01-10T12:10:00", "2024-01-10T12:00:00", true,
         false},
        {"central, 5 minutes ahead", "42501", "2024-01-10T12:05:00", "2024-01-10T12:00:00", false,
         false},
        {"central, 73 hours back", "42501", "2024-01-10T10:00:00", "2024-01-13T11:00:00", false,
         true},
        {"central, 72 hours back", "42501", "2024-01-10T10:00:00", "2024-01-13T10:00:00", false,
         false},
        // Cancun, UTC-5: an hour ahead of central time.
        {"Quintana Roo, 10 minutes ahead", "77500", "2024-01-10T13:10:00", "2024-01-10T12:00:00",
         true, false},
        {"Quintana Roo, 4 minutes ahead", "77500", "2024-01-10T13:04:00", "2024-01-10T12:00:00",
         false, false},
        {"Quintana Roo, 73 hours back", "77500", "2024-01-10T10:00:00", "2024-01-13T10:00:00",
         false, true},
        // Tijuana: UTC-8 in winter, UTC-7 from the second Sunday of March.
        {"Baja California in winter, 10 minutes ahead", "22000", "2024-01-10T10:10:00",
         "2024-01-10T12:00:00", true, false},
        {"Baja California in winter, 4 minutes ahead", "22000", "2024-01-10T10:04:00",
         "2024-01-10T12:00:00", false, false},
        {"Baja California in summer, 10 minutes ahead", "22000", "2024-07-10T11:10:00",
         "2024-07-10T12:00:00", true, false},
        {"Baja California in summer, 4 minutes ahead", "22000", "2024-07-10T11:04:00",
         "2024-07-10T12:00:00", false, false},
        {"Baja California, 73 hours back", "22000", "2024-01-10T10:00:00", "2024-01-13T13:00:00",
         false, true},
        // Hermosillo: UTC-7 in every season.
        {"Sonora in summer, 10 minutes ahead", "83000", "2024-07-10T11:10:00",
         "2024-07-10T12:00:00", true, false},
        // Summer time before it ended on 2022-10-30: Hidalgo on UTC-5.
        {"central in the summer of 2022, 73 hours back", "42501", "2022-07-10T13:00:00",
         "2022-07-13T13:00:00", false, true},
        {"central in the summer of 2022, 4 minutes ahead", "42501", "2022-07-10T13:04:00",
         "2022-07-10T12:00:00", false, false},
        {"central in the summer of 2023, 10 minutes ahead", "42501", "2023-07-10T12:10:00",
         "2023-07-10T12:00:00", true, false},
        // Mazatlan on UTC-6 in the summer of 2021, UTC-7 now.
        {"Sinaloa in the summer of 2021, 10 minutes ahead", "82000", "2021-07-10T12:10:00",
         "2021-07-10T12:00:00", true, false},
        {"Sinaloa in the summer of 2024, 4 minutes ahead", "82000", "2024-07-10T11:04:00",
         "2024-07-10T12:00:00", false, false},
        // Chihuahua away from the border: UTC-7 until 2022, central time since.
        {"Chihuahua in the winter of 2021, 4 minutes ahead", "33000", "2021-01-10T11:04:00",
         "2021-01-10T12:00:00", false, false},
        {"Chihuahua in 2024, 10 minutes ahead", "33000", "2024-01-10T12:10:00",
         "2024-01-10T12:00:00", true, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = ValidateAt(c.place, c.fecha, c.now);
        if (c.ahead || c.too_old)
            EXPECT_THAT(report, HasFinding("401", "Fecha")) << Describe(report);
        else
            EXPECT_THAT(report, Not(HasFinding("401"))) << Describe(report);
        if (c.ahead)
            EXPECT_THAT(report, HasFinding("CFDI40101", "Fecha")) << Describe(report);
        else
            EXPECT_THAT(report, Not(HasFinding("CFDI40101"))) << Describe(report);
        EXPECT_THAT(report.notes, Not(Contains(HasSubstr("401"))));
    }
}

TEST(PlaceOfIssueTimeZone, TheFindingsShowTheWindowInTheLocalTime) {
    const auto report = ValidateAt("77500", "2024-01-10T13:10:00", "2024-01-10T12:00:00");
    const validation::Finding* window = FindingOf(report, "401");
    ASSERT_NE(window, nullptr) << Describe(report);
    EXPECT_EQ(window->expected, "2024-01-07T13:00:00 to 2024-01-10T13:05:00 (local time at 77500)");
    EXPECT_EQ(window->found, "2024-01-10T13:10:00");
    const validation::Finding* ahead = FindingOf(report, "CFDI40101");
    ASSERT_NE(ahead, nullptr) << Describe(report);
    EXPECT_EQ(ahead->expected, "no later than 2024-01-10T13:05:00 (local time at 77500)");
}

// Border municipalities on the United States' summer time and Bahia de
// Banderas on central time: their neighbours share the first digits, so only
// the catalog's rows tell the zone.
TEST(PlaceOfIssueTimeZone, WhereOnlyTheCatalogTellsTheZoneTheWindowIsWidenedWithANote) {
    struct Case {
        const char* place;
        const char* fecha;
        const char* now;
    };
    // Each an hour or more off its state's zone, and in the place's own.
    const Case cases[] = {
        {"32000", "2024-07-10T12:00:00", "2024-07-10T12:00:00"},  // Ciudad Juarez, UTC-6 in summer
        {"88500", "2024-07-10T13:00:00", "2024-07-10T12:00:00"},  // Reynosa, UTC-5 in summer
        {"26000", "2024-07-10T13:00:00", "2024-07-10T12:00:00"},  // Piedras Negras
        {"63732", "2024-01-10T12:00:00", "2024-01-10T12:00:00"},  // Bucerias, UTC-6
        {"32000", "2024-01-10T10:00:00", "2024-01-13T11:30:00"},  // 72 hours back in UTC-7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const auto report = ValidateAt(c.place, c.fecha, c.now);
        EXPECT_THAT(report, Not(HasFinding("401"))) << Describe(report);
        EXPECT_THAT(report, Not(HasFinding("CFDI40101"))) << Describe(report);
        EXPECT_THAT(report.notes,
                    Contains(AllOf(HasSubstr("401 and CFDI40101"), HasSubstr(c.place))));
    }
    // Beyond every zone of Mexico, still refused.
    EXPECT_THAT(ValidateAt("32000", "2024-01-10T13:10:00", "2024-01-10T12:00:00"),
                AllOf(HasFinding("401"), HasFinding("CFDI40101")));
}

TEST(PlaceOfIssueTimeZone, PostalCodesOfNoStateAreRefused) {
    for (const char* place : {"00000", "00999", "17000", "18500", "19999"}) {
        SCOPED_TRACE(place);
        const auto report = ValidateAt(place, "2024-01-10T12:00:00", "2024-01-10T12:00:00");
        const validation::Finding* finding = FindingOf(report, "CFDI40126");
        ASSERT_NE(finding, nullptr) << Describe(report);
        EXPECT_EQ(finding->node, kRoot);
        EXPECT_EQ(finding->attribute, "LugarExpedicion");
        EXPECT_EQ(finding->found, place);
    }
    // The first and last codes of the first and last states.
    for (const char* place : {"01000", "16999", "20000", "99999"}) {
        SCOPED_TRACE(place);
        EXPECT_THAT(ValidateAt(place, "2024-01-10T12:00:00", "2024-01-10T12:00:00"),
                    Not(HasFinding("CFDI40126")));
    }
}

TEST(PlaceOfIssueTimeZone, AReceiverPostalCodeOfNoStateIsInNoEntryOfTheList) {
    const std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    const std::string receiver = std::string(kRoot) + "/cfdi:Receptor";
    const auto refused =
        ValidateForTest(WithAttribute(xml, receiver, "DomicilioFiscalReceptor", "00000"));
    const validation::Finding* finding = FindingOf(refused, "CFDI40147");
    ASSERT_NE(finding, nullptr) << Describe(refused);
    EXPECT_EQ(finding->attribute, "DomicilioFiscalReceptor");
    EXPECT_EQ(finding->found, "00000");

    // A postal code of a state needs the registry to be judged.
    EXPECT_THAT(ValidateForTest(xml), IsNotChecked("CFDI40147"));
}

}  // namespace
}  // namespace cfdi33::testing
