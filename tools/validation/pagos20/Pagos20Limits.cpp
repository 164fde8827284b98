/*
 * Computes the lowest and highest amount that rounding of the written values can explain, widening
 * each rounded input by half a unit of its last place. The lower limit is truncated and the upper
 * one rounded, so both have the places of the amount they are compared with.
 */
#include "pagos20/Pagos20Limits.h"

#include <algorithm>

namespace cfdi33::validation::pagos20 {

// Base 100.00 at 0.160000 with two decimals: 99.995 * 0.16 = 15.9992 gives 15.99, and just under
// 100.005 * 0.16 = 16.0008 gives 16.01.
Limits TaxAmountLimits(const Decimal& base, const Decimal& rate, int amount_decimals) {
    const int places = std::min(amount_decimals, 6);
    const Decimal half = Decimal::HalfUnit(base.Scale());
    return {((base - half) * rate).Truncated(places),
            ((base + half - Decimal::Unit(12)) * rate).RoundedUp(places)};
}

std::optional<Limits> PaidAmountLimits(const Decimal& paid, const Decimal& equivalence,
                                       int equivalence_decimals, int payment_decimals) {
    const Decimal paid_half = Decimal::HalfUnit(paid.Scale());
    const Decimal equivalence_half = Decimal::HalfUnit(equivalence_decimals);
    const Decimal smallest = Decimal::Unit(16);
    const Decimal upper_divisor = equivalence - equivalence_half;
    // Keeps the division below from a zero or negative divisor: an equivalence of 0.5 taken with 0
    // places would leave 0.5 - 0.5 = 0.
    if (upper_divisor <= Decimal()) return std::nullopt;
    return Limits{
        (paid - paid_half)
            .DividedTruncated(equivalence + equivalence_half - smallest, payment_decimals),
        (paid + paid_half - smallest).DividedHalfUp(upper_divisor, payment_decimals)};
}

}  // namespace cfdi33::validation::pagos20
