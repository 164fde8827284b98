// Exact decimal amounts, as the error matrix computes them: no binary
// floating point ever touches an Importe, a rate or a limit.
#ifndef CFDI33_TOOLS_VALIDATION_DECIMAL_H
#define CFDI33_TOOLS_VALIDATION_DECIMAL_H

#include <boost/multiprecision/cpp_int.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::validation {

// value = unscaled / 10^scale; scale is the number of decimals as written
// ("1.50" has scale 2), which the limit formulas depend on.
class Decimal {
public:
    Decimal() = default;
    static Decimal FromInteger(long long value);

    // "-12.345", "7", "0.000001"; nothing for anything else (exponents,
    // spaces, a lone sign or point, more than 64 digits).
    static std::optional<Decimal> Parse(std::string_view text);

    // 10^-decimals / 2: the half unit of the last written decimal.
    static Decimal HalfUnit(int decimals);
    // 10^-decimals.
    static Decimal Unit(int decimals);

    int Scale() const { return scale_; }
    bool IsZero() const { return unscaled_ == 0; }
    bool IsNegative() const { return unscaled_ < 0; }

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const;
    // The quotient to `decimals` places, truncated toward zero; the
    // remainder is kept in mind by the rounding variants below.
    Decimal DividedTruncated(const Decimal& divisor, int decimals) const;
    Decimal DividedHalfUp(const Decimal& divisor, int decimals) const;
    Decimal DividedUp(const Decimal& divisor, int decimals) const;  // away from zero

    // To `decimals` places: half away from zero, toward zero, away from zero.
    Decimal RoundedHalfUp(int decimals) const;
    Decimal Truncated(int decimals) const;
    Decimal RoundedUp(int decimals) const;

    // Numeric comparison, whatever the scales ("1.0" == "1.00").
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend bool operator!=(const Decimal& a, const Decimal& b) { return Compare(a, b) != 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return Compare(a, b) >= 0; }

    // With exactly Scale() decimals: "1.50", "-0.000001", "7".
    std::string ToString() const;
    // Rounded half up to `decimals`, written with exactly that many.
    std::string ToString(int decimals) const;

private:
    using Integer = boost::multiprecision::cpp_int;
    Decimal(Integer unscaled, int scale) : unscaled_(std::move(unscaled)), scale_(scale) {}
    static int Compare(const Decimal& a, const Decimal& b);

    Integer unscaled_ = 0;
    int scale_ = 0;
};

}  // namespace cfdi33::validation

#endif
