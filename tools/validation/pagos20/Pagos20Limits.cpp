/*
 * Works out the interval a written amount may fall in when it comes from a product or a division
 * of rounded figures, and judges the amounts paid in another currency by it. CheckPaidAmount gives
 * the verdict for one related document, and AnyPaidAmountOutOfLimits runs it over a Pago with the
 * Monto that MontoToJudgeEquivalencesBy lets through. Nothing here reports a finding; callers get
 * limits, verdicts or a yes or no.
 */
#include "validation/pagos20/Pagos20Limits.h"

#include "validation/pagos20/Pagos20Reading.h"

#include "document/XmlTreeReading.h"

#include <algorithm>

namespace cfdi33::validation::pagos20 {

Limits TaxAmountLimits(const Decimal& base, const Decimal& rate, int amount_decimals) {
    const int places = std::min(amount_decimals, 6);
    // With base 100.00, rate 0.16 and two decimals, half is 0.005: 99.995 * 0.16 = 15.9992
    // truncates to 15.99, and just under 100.005 * 0.16 = 16.0008 rounds up to 16.01.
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
    // An equivalence no larger than half its last place, zero included, would make the upper
    // division meaningless or impossible.
    if (upper_divisor <= Decimal()) return std::nullopt;
    return Limits{
        (paid - paid_half)
            .DividedTruncated(equivalence + equivalence_half - smallest, payment_decimals),
        (paid + paid_half - smallest).DividedHalfUp(upper_divisor, payment_decimals)};
}

PaidAmountCheck CheckPaidAmount(const Decimal& paid, const Decimal& equivalence,
                                const std::optional<Decimal>& monto, int payment_decimals) {
    const auto limits = PaidAmountLimits(paid, equivalence, equivalence.Scale(), payment_decimals);
    if (!limits) return {PaidAgainstLimits::NoLimits, std::nullopt};
    const Decimal converted = InPaymentCurrency(paid, equivalence).Truncated(payment_decimals);
    // Its own limits come first, so AboveMonto is given only to a conversion that already lies
    // within them.
    if (!limits->Contains(converted)) return {PaidAgainstLimits::OutsideItsLimits, limits};
    if (monto && limits->lower > *monto) return {PaidAgainstLimits::AboveMonto, limits};
    return {PaidAgainstLimits::Within, limits};
}

std::optional<Decimal> MontoToJudgeEquivalencesBy(const xmlNode* pago) {
    auto monto = DecimalAttribute(pago, "Monto");
    if (!monto || *monto <= Decimal()) return std::nullopt;
    const std::string currency = document::AttributeOf(pago, "MonedaP");
    Decimal same_currency;
    for (const xmlNode* related : Children(pago, "DoctoRelacionado")) {
        if (document::AttributeOf(related, "MonedaDR") != currency) continue;
        if (const auto paid = DecimalAttribute(related, "ImpPagado"))
            same_currency = same_currency + *paid;
    }
    if (same_currency > *monto) return std::nullopt;
    return monto;
}

bool AnyPaidAmountOutOfLimits(const RuleContext& context, const xmlNode* pago) {
    const std::string currency = document::AttributeOf(pago, "MonedaP");
    const auto payment_decimals = CurrencyDecimals(context, currency);
    // Without the currency's decimals there are no places to cut to, so nothing counts as out of
    // limits.
    if (!payment_decimals) return false;
    const auto monto = MontoToJudgeEquivalencesBy(pago);
    for (const xmlNode* related : Children(pago, "DoctoRelacionado")) {
        if (document::AttributeOf(related, "MonedaDR") == currency) continue;
        const auto paid = DecimalAttribute(related, "ImpPagado");
        const auto equivalence = DecimalAttribute(related, "EquivalenciaDR");
        if (!paid || !equivalence) continue;
        if (CheckPaidAmount(*paid, *equivalence, monto, *payment_decimals).verdict !=
            PaidAgainstLimits::Within)
            return true;
    }
    return false;
}

}  // namespace cfdi33::validation::pagos20
