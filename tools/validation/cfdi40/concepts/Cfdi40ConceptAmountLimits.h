// The range the matrix accepts for an amount that is a product: a concept's
// or part's Importe (Cantidad x ValorUnitario) and a tax's Importe (Base x
// TasaOCuota). Each factor may be off by half a unit of its last written
// decimal; the lower limit is truncated and the upper rounded up, both to the
// decimals written in the Importe itself, at most 6.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40CONCEPTAMOUNTLIMITS_H
#define CFDI33_TOOLS_VALIDATION_CFDI40CONCEPTAMOUNTLIMITS_H

#include "validation/values/Decimal.h"

#include <string>

namespace cfdi33::validation {

struct AmountLimits {
    Decimal lower;
    Decimal upper;

    bool Contains(const Decimal& amount) const { return lower <= amount && amount <= upper; }
    // "between 49.99 and 150.01", for a finding's expected value.
    std::string Describe() const;
};

// The decimals the limits are taken to: those written in the Importe, at most 6.
int LimitDecimals(const Decimal& importe);

// trunc((A - u_A/2) * (B - u_B/2)) .. roundUp((A + u_A/2 - 10^-12) * (B + u_B/2 - 10^-12)),
// u = one unit of the factor's last written decimal.
AmountLimits ProductLimits(const Decimal& quantity, const Decimal& unit_value, int decimals);

// The same with the rate taken exactly: trunc((Base - u/2) * rate) ..
// roundUp((Base + u/2 - 10^-12) * rate).
AmountLimits TaxLimits(const Decimal& base, const Decimal& rate, int decimals);

}  // namespace cfdi33::validation

#endif
