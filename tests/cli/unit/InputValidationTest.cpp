/*
 * Runs a table of values through the option checks, which throw CliFailure on a bad value and
 * simply return on a good one. Accepts turns that into a bool, so one loop can cover checks of
 * different kinds, and on each refusal it also verifies the usage exit code and that the message
 * names the option.
 */
#include "cli/input/InputValidation.h"
#include "cli/failures/CliFailure.h"

#include <gtest/gtest.h>

#include <functional>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

using Check = std::function<void(const std::string&, const std::string&)>;

bool Accepts(const Check& check, const std::string& value) {
    try {
        check("--option", value);
        return true;
    } catch (const CliFailure& failure) {
        EXPECT_EQ(failure.Code(), kExitUsage);
        EXPECT_NE(std::string(failure.what()).find("--option"), std::string::npos);
        return false;
    }
}

TEST(InputValidation, KeepsMarkupOutOfTheSignedDocuments) {
    struct Case {
        Check check;
        const char* value;
        bool accepted;
    };
    // The bytes C3 91 are the UTF-8 form of Ñ; the literal is split after them because A and B are
    // hex digits and would be taken into the escape. The February dates follow the leap year rule:
    // 2024 has a 29th, 2023 has not, and neither has 2100, which divides by 100 but not by 400.
    const Case cases[] = {
        {RequireUuid, "6F35D3B5-3651-5370-BC2C-14CDBE384CD7", true},
        {RequireUuid, "6f35d3b5-3651-5370-bc2c-14cdbe384cd7", true},
        {RequireUuid, "6F35D3B5-3651-5370-BC2C-14CDBE384CD7\" Extra=\"1", false},
        {RequireUuid, "6F35D3B5365153 70BC2C14CDBE384CD7", false},
        {RequireRfc, "EKU9003173C9", true},
        {RequireRfc, "H&E951128469", true},
        {RequireRfc, "CACX7605101P8", true},
        {RequireRfc,
         "\xC3\x91"
         "AB951128469",
         true},
        {RequireRfc, "EKU9003173C9\"/><x", false},
        {RequireRfc, "eku9003173c9", false},
        {RequireReason, "01", true},
        {RequireReason, "04", true},
        {RequireReason, "05", false},
        {RequireReason, "2", false},
        {RequireDateTime, "2024-01-31T12:00:00", true},
        {RequireDateTime, "2024-01-31 12:00:00", false},
        {RequireDateTime, "2024-01-31T12:00:00\"", false},
        {RequireDate, "2024-01-31", true},
        {RequireDate, "31/01/2024", true},
        {RequireDate, "2024-02-29", true},
        {RequireDate, "2023-02-29", false},
        {RequireDate, "2100-02-29", false},
        {RequireDate, "2024-04-31", false},
        {RequireDate, "2024-13-01", false},
        {RequireDate, "2024-01-00", false},
        {RequireDate, "2024-1-31", false},
        {RequireDate, "2024-01-31T12:00:00", false},
        {RequireDate, "garbage", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Accepts(c.check, c.value), c.accepted) << c.value;
    // The time the tool generates itself must pass the check applied to typed values, so the two
    // formats cannot drift apart.
    EXPECT_TRUE(Accepts(RequireDateTime, CurrentMexicoCityDateTime()));
}

}  // namespace
}  // namespace cfdi33::testing
