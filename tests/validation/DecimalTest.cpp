/*
 * Pins down the decimal arithmetic that amounts are checked with: which texts parse, how values
 * round and divide, and that sums and products stay exact until a rounding is asked for. Most
 * tests compare ToString with a literal, so the number of decimals kept is checked along with the
 * value. The last tests put the operations together as the product limits and the summaries need
 * them.
 */
#include "validation/values/Decimal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace cfdi33::validation {
namespace {

// Throws on a bad literal, so a typing error in a test shows its text instead of reading an empty
// optional.
Decimal D(const std::string& text) {
    const auto parsed = Decimal::Parse(text);
    if (!parsed) throw std::invalid_argument("not a decimal: " + text);
    return *parsed;
}

TEST(Decimal, ParsesWhatTheSchemasWriteAndKeepsTheWrittenDecimals) {
    struct Case {
        const char* text;
        const char* written;
        int scale;
    };
    // Trailing zeros count towards the scale and are kept; leading zeros are dropped, so 007.10
    // becomes 7.10 with scale 2.
    for (const Case& c : {Case{"1.50", "1.50", 2}, Case{"-0.000001", "-0.000001", 6},
                          Case{"7", "7", 0}, Case{"0.0", "0.0", 1}, Case{"007.10", "7.10", 2}}) {
        const auto parsed = Decimal::Parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->ToString(), c.written) << c.text;
        EXPECT_EQ(parsed->Scale(), c.scale) << c.text;
    }
    // One digit over the limit; the same text with 64 digits must parse.
    const std::string digits65(65, '9');
    for (const std::string& text :
         {std::string(), std::string("-"), std::string("."), std::string("1."), std::string(".5"),
          std::string("1e5"), std::string(" 1"), std::string("1 "), std::string("1,5"),
          std::string("+1"), std::string("1.2.3"), std::string("--1"), digits65})
        EXPECT_FALSE(Decimal::Parse(text)) << '"' << text << '"';
    EXPECT_TRUE(Decimal::Parse(std::string(64, '9')));
}

TEST(Decimal, RoundsHalfAwayFromZeroAtTheBoundary) {
    struct Case {
        const char* value;
        int decimals;
        const char* half_up;
        const char* truncated;
        const char* up;
    };
    // 2.3449999 must give 2.34: rounding digit by digit would pass through 2.345 and end at 2.35.
    // RoundedUp moves away from zero for any remainder, so -2.345 becomes -2.35 and 0.004999999999
    // becomes 0.01. Asking for more decimals pads with zeros, and -0.5 truncated is 0 without a
    // sign.
    for (const Case& c :
         {Case{"2.345", 2, "2.35", "2.34", "2.35"}, Case{"2.3449999", 2, "2.34", "2.34", "2.35"},
          Case{"-2.345", 2, "-2.35", "-2.34", "-2.35"}, Case{"0.005", 2, "0.01", "0.00", "0.01"},
          Case{"0.004999999999", 2, "0.00", "0.00", "0.01"},
          Case{"1.230", 2, "1.23", "1.23", "1.23"}, Case{"9.995", 2, "10.00", "9.99", "10.00"},
          Case{"1.5", 3, "1.500", "1.500", "1.500"}, Case{"0.5", 0, "1", "0", "1"},
          Case{"-0.5", 0, "-1", "0", "-1"}}) {
        EXPECT_EQ(D(c.value).RoundedHalfUp(c.decimals).ToString(), c.half_up) << c.value;
        EXPECT_EQ(D(c.value).Truncated(c.decimals).ToString(), c.truncated) << c.value;
        EXPECT_EQ(D(c.value).RoundedUp(c.decimals).ToString(), c.up) << c.value;
        // ToString with a number of decimals rounds half up too; it does not cut.
        EXPECT_EQ(D(c.value).ToString(c.decimals), c.half_up) << c.value;
    }
}

TEST(Decimal, ArithmeticIsExactAndComparesWhateverTheScale) {
    EXPECT_EQ((D("0.1") + D("0.2")).ToString(), "0.3");
    // Equality goes by value, so 0.3 equals 0.30 although they print differently.
    EXPECT_EQ((D("0.1") + D("0.2")), D("0.30"));
    // A product's scale is the sum of its factors' scales, here 1 + 6 = 7, with no zeros trimmed.
    EXPECT_EQ((D("1.5") * D("0.160000")).ToString(), "0.2400000");
    EXPECT_EQ((D("1") - D("1.005")).ToString(), "-0.005");
    EXPECT_EQ((-D("2.50")).ToString(), "-2.50");
    EXPECT_TRUE(D("1.0") == D("1.00"));
    EXPECT_TRUE(D("-0.5") < D("0"));
    EXPECT_TRUE(D("10.01") > D("10.009999"));
    EXPECT_TRUE(D("0.000").IsZero());
    EXPECT_EQ(Decimal::HalfUnit(2).ToString(), "0.005");
    EXPECT_EQ(Decimal::Unit(6).ToString(), "0.000001");
    EXPECT_EQ(Decimal::FromInteger(-42).ToString(), "-42");
}

TEST(Decimal, DividesToTheDecimalsAsked) {
    struct Case {
        const char* dividend;
        const char* divisor;
        int decimals;
        const char* truncated;
        const char* half_up;
        const char* up;
    };
    // The three ways differ in what they do with the remainder: 10 / 3 leaves one below half, so
    // only up gives 3.34, while 0.125 / 1 is exactly half and goes to 0.13. 1 / 4 leaves none, so
    // even up stays at 0.25.
    for (const Case& c :
         {Case{"10", "3", 2, "3.33", "3.33", "3.34"}, Case{"2", "3", 2, "0.66", "0.67", "0.67"},
          Case{"-2", "3", 2, "-0.66", "-0.67", "-0.67"}, Case{"1", "4", 2, "0.25", "0.25", "0.25"},
          Case{"0.125", "1", 2, "0.12", "0.13", "0.13"},
          Case{"100.00", "1.0465711361", 2, "95.55", "95.55", "95.56"}}) {
        EXPECT_EQ(D(c.dividend).DividedTruncated(D(c.divisor), c.decimals).ToString(), c.truncated)
            << c.dividend;
        EXPECT_EQ(D(c.dividend).DividedHalfUp(D(c.divisor), c.decimals).ToString(), c.half_up)
            << c.dividend;
        EXPECT_EQ(D(c.dividend).DividedUp(D(c.divisor), c.decimals).ToString(), c.up) << c.dividend;
    }
    // The zero is written with decimals, so the check has to go by value.
    EXPECT_THROW(D("1").DividedHalfUp(D("0.00"), 2), std::domain_error);
}

// The matrix's limits of a product: lower = trunc((A - 10^-dA/2)(B - 10^-dB/2)),
// upper = roundUp((A + 10^-dA/2 - 10^-12)(B + 10^-dB/2 - 10^-12)), to the
// Importe's decimals.
TEST(Decimal, ComputesTheMatrixLimitsOfAProductExactly) {
    const Decimal cantidad = D("3");
    const Decimal valor = D("33.33");
    const Decimal tiny = D("0.000000000001");
    // Scale 0 gives a half unit of 0.5 and scale 2 one of 0.005, so the lower limit is 2.5 x
    // 33.325 = 83.3125.
    const Decimal lower = (cantidad - Decimal::HalfUnit(cantidad.Scale())) *
                          (valor - Decimal::HalfUnit(valor.Scale()));
    // Taking tiny off keeps each factor just below the point where it would round to the next
    // value. Both factors then have 12 decimals and the product 24, which must come out whole
    // before it is rounded up.
    const Decimal upper = (cantidad + Decimal::HalfUnit(cantidad.Scale()) - tiny) *
                          (valor + Decimal::HalfUnit(valor.Scale()) - tiny);
    EXPECT_EQ(lower.ToString(), "83.3125");
    EXPECT_EQ(upper.ToString(), "116.672499999963165000000001");
    EXPECT_EQ(lower.Truncated(2).ToString(), "83.31");
    EXPECT_EQ(upper.RoundedUp(2).ToString(), "116.68");

    // A tax row: B is TasaOCuota taken exactly.
    const Decimal base = D("900.00");
    const Decimal rate = D("0.160000");
    // 899.995 x 0.16 = 143.9992 is cut to 143.99, and just under 900.005 x 0.16 = 144.0008 goes up
    // to 144.01, so the exact 144.00 lies between them.
    EXPECT_EQ(((base - Decimal::HalfUnit(2)) * rate).Truncated(2).ToString(), "143.99");
    EXPECT_EQ(((base + Decimal::HalfUnit(2) - tiny) * rate).RoundedUp(2).ToString(), "144.01");
}

// Summaries compare with the unrounded sum rounded once: 3 x 0.335 is 1.005,
// 1.01; rounding each first would give 1.02.
TEST(Decimal, SumsRoundOnceAtTheEnd) {
    // A default Decimal counts as zero, so it can start a sum.
    Decimal sum;
    for (int i = 0; i < 3; ++i) sum = sum + D("0.335");
    EXPECT_EQ(sum.RoundedHalfUp(2).ToString(), "1.01");
    Decimal rounded_each;
    for (int i = 0; i < 3; ++i) rounded_each = rounded_each + D("0.335").RoundedHalfUp(2);
    EXPECT_EQ(rounded_each.ToString(), "1.02");
}

}  // namespace
}  // namespace cfdi33::validation
