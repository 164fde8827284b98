// EquivalenciaDR of a related document in the payment's own currency: the
// value 1, written with or without zeros on its right, beside documents in
// other currencies too (the margin formula takes it with ten places).
#include "tests/validation/Pagos20TestDocument.h"
#include "validation/findings/RuleBook.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing::pagos20 {
namespace {

// The fixture's first document is in dollars like its Pago, beside one in pesos.
TEST(Pagos20SameCurrencyEquivalence, OneIsAcceptedHoweverItIsWritten) {
    const std::string xml = ReadValidationFixture(kFixture);
    for (const char* written : {"1", "1.0", "1.000000", "1.0000000000"}) {
        SCOPED_TRACE(written);
        const std::string edited = Set(kFirstNode, "EquivalenciaDR", written)(xml);
        EXPECT_THAT(CheckPayments(edited), NoFindings());
        EXPECT_THAT(ValidateForTest(edited), NoFindings());
    }
}

TEST(Pagos20SameCurrencyEquivalence, AnythingButOneIsRefusedAsTheStandardAsks) {
    const std::string xml = ReadValidationFixture(kFixture);
    for (const char* written : {"1.0000000001", "0.9999999999"}) {
        SCOPED_TRACE(written);
        const ValidationReport report =
            CheckPayments(Set(kFirstNode, "EquivalenciaDR", written)(xml));
        ASSERT_FALSE(report.findings.empty());
        const Finding& first = report.findings.front();
        EXPECT_EQ(first.code, "CRP20238") << Describe(report);
        EXPECT_EQ(first.node, kFirstDocument);
        EXPECT_EQ(first.attribute, "EquivalenciaDR");
        EXPECT_EQ(first.expected, "1");
        EXPECT_EQ(first.found, written);
        EXPECT_EQ(first.message, validation::RuleFor("CRP20238").message);
    }
}

// The margin of the dollars' 1 is that of ten places: Monto may go down to
// 115.99 + 81.88, which a 1 taken with no places (lower limit 115) would not
// hold back.
TEST(Pagos20SameCurrencyEquivalence, TheMarginTakesTheOneWithTenPlaces) {
    const std::string xml =
        All({Set(kFirstNode, "EquivalenciaDR", "1"), Set(kPagoNode, "Monto", "197.86"),
             Set(kTotalsNode, "MontoTotalPagos", "3363.62")})(ReadValidationFixture(kFixture));
    const ValidationReport report = CheckPayments(xml);
    EXPECT_EQ(Codes(report), (std::set<std::string>{"CRP20276"})) << Describe(report);
    ASSERT_FALSE(report.findings.empty());
    EXPECT_EQ(report.findings.front().expected, "between 197.87 and 197.89");
}

}  // namespace
}  // namespace cfdi33::testing::pagos20
