// The limits of the Pagos 2.0 amounts that come from a product or a
// conversion, exactly as the authority's formulas give them.
#ifndef CFDI33_TOOLS_VALIDATION_PAGOS20LIMITS_H
#define CFDI33_TOOLS_VALIDATION_PAGOS20LIMITS_H

#include "validation/checks/RuleContext.h"
#include "validation/values/Decimal.h"

#include <libxml/tree.h>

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

// How the ImpPagado of a related document in another currency stands against
// its limits once converted (CRP20275). Beside its own limits, the least it
// can stand for in MonedaP (its lower limit) cannot exceed the Pago's Monto:
// no sum of limits could then hold Monto (CRP20276 follows), and the
// document whose equivalence makes it so is named first. `monto` is empty
// where Monto itself is the fault (MontoToJudgeEquivalencesBy).
enum class PaidAgainstLimits { Within, NoLimits, OutsideItsLimits, AboveMonto };
struct PaidAmountCheck {
    PaidAgainstLimits verdict;
    std::optional<Limits> limits;
};
PaidAmountCheck CheckPaidAmount(const Decimal& paid, const Decimal& equivalence,
                                const std::optional<Decimal>& monto, int payment_decimals);

// The Pago's Monto when the equivalences can be judged by it: not when it is
// not positive (CRP20218) or when the documents in the payment's own
// currency, which no equivalence converts, already pay more than it.
std::optional<Decimal> MontoToJudgeEquivalencesBy(const xmlNode* pago);

// Whether some related document of the Pago in another currency is out of
// its limits: the converted summaries of the taxes, which its equivalence
// breaks, are then not judged.
bool AnyPaidAmountOutOfLimits(const RuleContext& context, const xmlNode* pago);

}  // namespace cfdi33::validation::pagos20

#endif
