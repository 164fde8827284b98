// The limits of the Pagos 2.0 amounts that come from a product or a
// conversion, exactly as the authority's formulas give them.
#ifndef CFDI33_TOOLS_VALIDATION_PAGOS20LIMITS_H
#define CFDI33_TOOLS_VALIDATION_PAGOS20LIMITS_H

#include "values/Decimal.h"

#include <optional>

namespace cfdi33::validation::pagos20 {

struct Limits {
    Decimal lower;
    Decimal upper;
    bool Contains(const Decimal& value) const { return lower <= value && value <= upper; }
};

// ImporteDR of a tax row: lower = trunc((BaseDR - 10^-dB/2) * TasaOCuotaDR),
// upper = roundUp((BaseDR + 10^-dB/2 - 10^-12) * TasaOCuotaDR), both to the
// decimals written in ImporteDR (at most 6); the rate is taken exactly.
Limits TaxAmountLimits(const Decimal& base, const Decimal& rate, int amount_decimals);

// ImpPagado converted to the payment's currency: lower =
// trunc((ImpPagado - 10^-dI/2) / (EquivalenciaDR + 10^-dE/2 - 10^-16)),
// upper = round((ImpPagado + 10^-dI/2 - 10^-16) / (EquivalenciaDR - 10^-dE/2)),
// to the decimals of MonedaP. `equivalence_decimals` is the number of places
// EquivalenciaDR is taken with (10 for the 1 of a same-currency document).
// Nothing when the equivalence is too small for the upper divisor.
std::optional<Limits> PaidAmountLimits(const Decimal& paid, const Decimal& equivalence,
                                       int equivalence_decimals, int payment_decimals);

}  // namespace cfdi33::validation::pagos20

#endif
