/*
 * Computes the lowest and highest amount accepted for a product, given that its written factors
 * may have been rounded. Callers take the decimals from the written amount, build the limits, then
 * test the amount against them.
 */
#include "validation/cfdi40/concepts/Cfdi40ConceptAmountLimits.h"

#include <algorithm>

namespace cfdi33::validation {

namespace {

// The last term the matrix subtracts so that an exact half never rounds the
// upper limit up a further unit.
Decimal Epsilon() { return Decimal::Unit(12); }

}  // namespace

std::string AmountLimits::Describe() const {
    return "between " + lower.ToString() + " and " + upper.ToString();
}

int LimitDecimals(const Decimal& importe) { return std::min(importe.Scale(), 6); }

// Quantity 2 and unit value 50.00 give 1.5 x 49.995 = 74.9925 and just under 2.5 x 50.005 =
// 125.0125, so two decimals accept 74.99 to 125.02.
AmountLimits ProductLimits(const Decimal& quantity, const Decimal& unit_value, int decimals) {
    const Decimal half_q = Decimal::HalfUnit(quantity.Scale());
    const Decimal half_v = Decimal::HalfUnit(unit_value.Scale());
    const Decimal low = (quantity - half_q) * (unit_value - half_v);
    const Decimal high = (quantity + half_q - Epsilon()) * (unit_value + half_v - Epsilon());
    return {low.Truncated(decimals), high.RoundedUp(decimals)};
}

AmountLimits TaxLimits(const Decimal& base, const Decimal& rate, int decimals) {
    const Decimal half = Decimal::HalfUnit(base.Scale());
    const Decimal low = (base - half) * rate;
    const Decimal high = (base + half - Epsilon()) * rate;
    return {low.Truncated(decimals), high.RoundedUp(decimals)};
}

}  // namespace cfdi33::validation
