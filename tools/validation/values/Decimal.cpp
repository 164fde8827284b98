/*
 * Does exact decimal arithmetic on an unbounded integer and a count of decimals. Addition and
 * comparison first bring both operands to the larger scale, while multiplication adds the scales.
 * Every operation that can lose digits goes through Divided, which alone decides the rounding, so
 * the division and rounding methods differ only in the mode they pass. ToString puts the point
 * back from the scale.
 */
#include "validation/values/Decimal.h"

#include <stdexcept>

namespace cfdi33::validation {
namespace {

using Integer = boost::multiprecision::cpp_int;

// Applies to parsed text only, counting leading zeros and decimals; results of arithmetic may grow
// longer.
constexpr size_t kMaxDigits = 64;

// The exponent must not be negative: the loop would not run and the result would be 1.
Integer PowerOfTen(int exponent) {
    Integer result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

// Negating a cpp_int yields an expression object; the explicit Integer gives both branches one
// type.
Integer Absolute(const Integer& value) { return value < 0 ? Integer(-value) : value; }

// quotient of numerator / denominator, rounded by `mode` from the remainder.
enum class Rounding { TowardZero, HalfUp, AwayFromZero };

Integer Divided(const Integer& numerator, const Integer& denominator, Rounding mode) {
    // A divisor of any scale, "0.00" included, throws here for all three division methods.
    if (denominator == 0) throw std::domain_error("division of a decimal by zero");
    Integer quotient = numerator / denominator;  // toward zero
    const Integer remainder = numerator % denominator;
    if (remainder == 0 || mode == Rounding::TowardZero) return quotient;
    // The sign comes from the operands because the quotient may already be 0: -1 / 2 truncates to
    // 0, yet half up must give -1.
    const bool negative = (numerator < 0) != (denominator < 0);
    // Doubling the remainder avoids fractions. For -7 / 2 the remainder is -1 and 2 >= 2, so -3
    // becomes -4.
    const bool away =
        mode == Rounding::AwayFromZero || Absolute(remainder) * 2 >= Absolute(denominator);
    if (away) quotient += negative ? -1 : 1;
    return quotient;
}

}  // namespace

Decimal Decimal::FromInteger(long long value) { return Decimal(Integer(value), 0); }

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t position = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) position = 1;
    std::string digits;
    int scale = 0;
    size_t integer_digits = 0;
    bool point = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        // A second point fails this test and falls through to the refusal below.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            if (point)
                ++scale;
            else
                ++integer_digits;
        } else {
            return std::nullopt;
        }
    }
    // Digits are required on both sides of a point, so ".5" and "5." are refused, as are empty
    // text and "-".
    if (integer_digits == 0 || (point && scale == 0) || digits.size() > kMaxDigits)
        return std::nullopt;
    // Boost reads a leading zero as octal: the digits go in without one.
    const auto first = digits.find_first_not_of('0');
    // The scale is already counted, so dropping zeros loses nothing: "0.050" becomes 50 with scale
    // 3. Text of zeros alone keeps a single "0".
    Integer unscaled(first == std::string::npos ? std::string("0") : digits.substr(first));
    if (negative) unscaled = -unscaled;
    return Decimal(std::move(unscaled), scale);
}

// HalfUnit(2) is 5 / 10^3, that is 0.005.
Decimal Decimal::HalfUnit(int decimals) { return Decimal(5, decimals + 1); }

Decimal Decimal::Unit(int decimals) { return Decimal(1, decimals); }

Decimal Decimal::operator+(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    return Decimal(
        unscaled_ * PowerOfTen(scale - scale_) + other.unscaled_ * PowerOfTen(scale - other.scale_),
        scale);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + -other; }

Decimal Decimal::operator*(const Decimal& other) const {
    // The scale is not reduced: 1.50 * 0.16 is 2400 with scale 4, written "0.2400".
    return Decimal(unscaled_ * other.unscaled_, scale_ + other.scale_);
}

Decimal Decimal::operator-() const { return Decimal(-unscaled_, scale_); }

// a / b to d places: (ua / 10^sa) / (ub / 10^sb) * 10^d = ua * 10^(sb + d) / (ub * 10^sa).
Decimal Decimal::DividedTruncated(const Decimal& divisor, int decimals) const {
    // For 1.00 / 0.3 to 2 places this is 100 * 10^3 / (3 * 10^2), 333 after truncation, so 3.33.
    return Decimal(Divided(unscaled_ * PowerOfTen(divisor.scale_ + decimals),
                           divisor.unscaled_ * PowerOfTen(scale_), Rounding::TowardZero),
                   decimals);
}

Decimal Decimal::DividedHalfUp(const Decimal& divisor, int decimals) const {
    // Rounds once, from the exact remainder; rounding an already truncated quotient could give
    // another result.
    return Decimal(Divided(unscaled_ * PowerOfTen(divisor.scale_ + decimals),
                           divisor.unscaled_ * PowerOfTen(scale_), Rounding::HalfUp),
                   decimals);
}

Decimal Decimal::DividedUp(const Decimal& divisor, int decimals) const {
    return Decimal(Divided(unscaled_ * PowerOfTen(divisor.scale_ + decimals),
                           divisor.unscaled_ * PowerOfTen(scale_), Rounding::AwayFromZero),
                   decimals);
}

Decimal Decimal::RoundedHalfUp(int decimals) const {
    // Widening is exact and only appends zeros. Otherwise 2.345 to 2 places is 2345 / 10, 234 with
    // remainder 5, so 2.35; -2.345 gives -2.35.
    if (decimals >= scale_) return Decimal(unscaled_ * PowerOfTen(decimals - scale_), decimals);
    return Decimal(Divided(unscaled_, PowerOfTen(scale_ - decimals), Rounding::HalfUp), decimals);
}

Decimal Decimal::Truncated(int decimals) const {
    if (decimals >= scale_) return Decimal(unscaled_ * PowerOfTen(decimals - scale_), decimals);
    return Decimal(Divided(unscaled_, PowerOfTen(scale_ - decimals), Rounding::TowardZero),
                   decimals);
}

Decimal Decimal::RoundedUp(int decimals) const {
    // Any nonzero remainder moves the result: 2.341 becomes 2.35, but 2.340 stays 2.34.
    if (decimals >= scale_) return Decimal(unscaled_ * PowerOfTen(decimals - scale_), decimals);
    return Decimal(Divided(unscaled_, PowerOfTen(scale_ - decimals), Rounding::AwayFromZero),
                   decimals);
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.scale_, b.scale_);
    const Integer left = a.unscaled_ * PowerOfTen(scale - a.scale_);
    const Integer right = b.unscaled_ * PowerOfTen(scale - b.scale_);
    return left < right ? -1 : (left > right ? 1 : 0);
}

std::string Decimal::ToString() const {
    std::string digits = Absolute(unscaled_).str();
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: 5 with scale 3 becomes "0005", then
        // "0.005". The sign is added last, so it does not disturb the count.
        if (digits.size() <= static_cast<size_t>(scale_))
            digits.insert(0, static_cast<size_t>(scale_) - digits.size() + 1, '0');
        digits.insert(digits.size() - static_cast<size_t>(scale_), 1, '.');
    }
    return unscaled_ < 0 ? "-" + digits : digits;
}

// A negative value that rounds to zero loses its sign: -0.004 to 2 places is "0.00".
std::string Decimal::ToString(int decimals) const { return RoundedHalfUp(decimals).ToString(); }

}  // namespace cfdi33::validation
