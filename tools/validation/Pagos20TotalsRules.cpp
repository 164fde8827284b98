// Totales: each total is the sum over every Pago of its taxes (or Monto)
// times TipoCambioP, rounded once to pesos with two decimals; and a kind of
// tax in the payments needs at least one of its totals.
#include "Pagos20Reading.h"
#include "Pagos20RuleParts.h"

#include "NodePath.h"
#include "XmlTreeReading.h"

#include <algorithm>
#include <functional>

namespace cfdi33::validation::pagos20 {

namespace {

using document::AttributeOf;
using document::HasAttribute;

// Which ImpuestosP rows and which of their attributes a total sums.
struct TotalRule {
    const char* code;
    const char* total;
    const char* wrapper;  // RetencionesP or TrasladosP
    const char* row;
    // BaseP or ImporteP; for transfers, CheckTotals also uses it to tell which group a total
    // belongs to.
    const char* attribute;
    const char* tax;
    const char* factor;  // empty for retentions
    // Compared with TasaOCuotaP as a Decimal and not as text, so it must be a valid number when it
    // is not empty.
    const char* rate;    // empty for Exento and retentions
};

// A total added here also belongs in the matching list below (kRetentionTotals, kBaseTotals or
// kAmountTotals), because CheckGroups looks for a group's totals only there.
constexpr TotalRule kTotals[] = {
    {"CRP20201", "TotalRetencionesIVA", "RetencionesP", "RetencionP", "ImporteP", "002", "", ""},
    {"CRP20202", "TotalRetencionesISR", "RetencionesP", "RetencionP", "ImporteP", "001", "", ""},
    {"CRP20203", "TotalRetencionesIEPS", "RetencionesP", "RetencionP", "ImporteP", "003", "", ""},
    {"CRP20204", "TotalTrasladosBaseIVA16", "TrasladosP", "TrasladoP", "BaseP", "002", "Tasa",
     "0.16"},
    {"CRP20205", "TotalTrasladosImpuestoIVA16", "TrasladosP", "TrasladoP", "ImporteP", "002",
     "Tasa", "0.16"},
    {"CRP20206", "TotalTrasladosBaseIVA8", "TrasladosP", "TrasladoP", "BaseP", "002", "Tasa",
     "0.08"},
    {"CRP20207", "TotalTrasladosImpuestoIVA8", "TrasladosP", "TrasladoP", "ImporteP", "002", "Tasa",
     "0.08"},
    {"CRP20208", "TotalTrasladosBaseIVA0", "TrasladosP", "TrasladoP", "BaseP", "002", "Tasa", "0"},
    {"CRP20209", "TotalTrasladosImpuestoIVA0", "TrasladosP", "TrasladoP", "ImporteP", "002", "Tasa",
     "0"},
    {"CRP20210", "TotalTrasladosBaseIVAExento", "TrasladosP", "TrasladoP", "BaseP", "002", "Exento",
     ""},
};

// TipoCambioP, or 1 for pesos and when it is missing (CRP20214 says so).
Decimal RateOf(const xmlNode* pago) {
    const auto rate = DecimalAttribute(pago, "TipoCambioP");
    // Pesos count as 1 even when TipoCambioP holds another number.
    if (AttributeOf(pago, "MonedaP") == "MXN" || !rate) return Decimal::FromInteger(1);
    return *rate;
}

bool Selected(const TotalRule& rule, const xmlNode* row) {
    if (AttributeOf(row, "ImpuestoP") != rule.tax) return false;
    // Retentions are told apart by the tax code alone.
    if (*rule.factor == '\0') return true;
    if (AttributeOf(row, "TipoFactorP") != rule.factor) return false;
    // An exempt row has no rate to compare, so tax and factor are enough.
    if (*rule.rate == '\0') return true;
    const auto rate = DecimalAttribute(row, "TasaOCuotaP");
    // A row without a usable TasaOCuotaP matches no rate, not even "0", so it is not taken for a
    // zero-rate row.
    return rate && *rate == *Decimal::Parse(rule.rate);
}

struct Sum {
    Decimal value;
    bool any = false;  // whether some row is summed
};

// Adds the selected rows of each Pago first and then multiplies that subtotal by the payment's
// rate, leaving the rounding to CheckTotals. Rows of 16.00 and 8.00 in a payment at TipoCambioP 20
// give 24.00 * 20 = 480; a second payment in MXN with a row of 16.00 makes the sum 496.
Sum TotalOf(const TotalRule& rule, const std::vector<xmlNode*>& payments) {
    Sum sum;
    for (const xmlNode* pago : payments) {
        Decimal in_payment;
        for (const xmlNode* row : Nested(Child(pago, "ImpuestosP"), rule.wrapper, rule.row)) {
            if (!Selected(rule, row)) continue;
            const auto value = DecimalAttribute(row, rule.attribute);
            // A row without a usable value adds nothing and does not set any, so by itself it does
            // not make a total required.
            if (!value) continue;
            in_payment = in_payment + *value;
            // Tells a sum of zero from no rows at all: a zero-rate row with ImporteP 0.00 still
            // calls for TotalTrasladosImpuestoIVA0.
            sum.any = true;
        }
        sum.value = sum.value + in_payment * RateOf(pago);
    }
    return sum;
}

bool AnyPresent(const xmlNode* totals, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return HasAttribute(totals, name); });
}

// The first ImpuestosP row `selected` picks, over every Pago.
const xmlNode* FirstRow(const std::vector<xmlNode*>& payments, const char* wrapper,
                        const char* local_name,
                        const std::function<bool(const xmlNode*)>& selected) {
    for (const xmlNode* pago : payments) {
        for (const xmlNode* row : Nested(Child(pago, "ImpuestosP"), wrapper, local_name)) {
            // The first match in document order is enough, since CheckGroups needs one row to show
            // that the tax occurs and to name in its finding.
            if (selected(row)) return row;
        }
    }
    return nullptr;
}

constexpr std::initializer_list<const char*> kRetentionTotals = {
    "TotalRetencionesIVA", "TotalRetencionesISR", "TotalRetencionesIEPS"};
constexpr std::initializer_list<const char*> kBaseTotals = {
    "TotalTrasladosBaseIVA16", "TotalTrasladosBaseIVA8", "TotalTrasladosBaseIVA0",
    "TotalTrasladosBaseIVAExento"};
constexpr std::initializer_list<const char*> kAmountTotals = {
    "TotalTrasladosImpuestoIVA16", "TotalTrasladosImpuestoIVA8", "TotalTrasladosImpuestoIVA0"};

// Each kind of tax needs one of its totals; returns whether the kind's totals
// are there at all, so a missing single total is not reported twice.
bool CheckGroups(RuleContext& context, const xmlNode* totals, const std::vector<xmlNode*>& payments,
                 const char* group_of_rule) {
    // Held as a string so that the comparisons below are of text and not of pointers. Any value
    // other than RetencionesP and BaseP is handled as the ImporteP group.
    const std::string group = group_of_rule;
    if (group == "RetencionesP") {
        const xmlNode* row =
            FirstRow(payments, "RetencionesP", "RetencionP", [](const xmlNode*) { return true; });
        // Also true when the payments have no such row: nothing was reported for the group, so
        // CheckTotals may still judge its totals one by one.
        if (row == nullptr || AnyPresent(totals, kRetentionTotals)) return true;
        context.sink.Refuse("CRP20264", NodePath(row), "ImporteP",
                            "TotalRetencionesIVA, TotalRetencionesISR or TotalRetencionesIEPS", "");
        return false;
    }
    const bool base = group == "BaseP";
    const xmlNode* row =
        FirstRow(payments, "TrasladosP", "TrasladoP", [base](const xmlNode* candidate) {
            // Only tax 002 counts, because kTotals has no transfer total for another tax. Exempt
            // rows call for a base total but not for an amount total, as none of the amount totals
            // covers Exento.
            return AttributeOf(candidate, "ImpuestoP") == "002" &&
                   (base || AttributeOf(candidate, "TipoFactorP") != "Exento");
        });
    if (row == nullptr || AnyPresent(totals, base ? kBaseTotals : kAmountTotals)) return true;
    if (base) {
        context.sink.Refuse("CRP20267", NodePath(row), "BaseP",
                            "TotalTrasladosBaseIVA16, TotalTrasladosBaseIVA8, "
                            "TotalTrasladosBaseIVA0 or TotalTrasladosBaseIVAExento",
                            "");
    } else {
        context.sink.Refuse("CRP20273", NodePath(row), "ImporteP",
                            "TotalTrasladosImpuestoIVA16, TotalTrasladosImpuestoIVA8 or "
                            "TotalTrasladosImpuestoIVA0",
                            "");
    }
    return false;
}

}  // namespace

void CheckTotals(RuleContext& context, const xmlNode* pagos) {
    const xmlNode* totals = Child(pagos, "Totales");
    // Without Totales there is nothing to compare, and no finding is made here.
    if (totals == nullptr) return;
    const auto payments = Children(pagos, "Pago");
    // The groups are checked before the single totals, because their results decide below whether
    // an absent total has already been reported.
    const bool retentions = CheckGroups(context, totals, payments, "RetencionesP");
    const bool bases = CheckGroups(context, totals, payments, "BaseP");
    const bool amounts = CheckGroups(context, totals, payments, "ImporteP");
    for (const TotalRule& rule : kTotals) {
        const Sum sum = TotalOf(rule, payments);
        // Rounding comes after the whole sum: two payments that contribute 0.004 each give 0.008
        // and so 0.01, where rounding each one first would give 0.00.
        const Decimal expected = sum.value.RoundedHalfUp(2);
        if (!HasAttribute(totals, rule.total)) {
            const std::string attribute = rule.attribute;
            // An empty factor marks a retention; among the transfers the summed attribute
            // separates bases from amounts.
            const bool group_reported = *rule.factor == '\0'   ? !retentions
                                        : attribute == "BaseP" ? !bases
                                                               : !amounts;
            // With rows at 0.16 and 0.08 but only TotalTrasladosBaseIVA16 written, the base group
            // passes, so the absent TotalTrasladosBaseIVA8 is refused here under CRP20206. An
            // absent total with no rows behind it is accepted.
            if (sum.any && !group_reported) {
                context.sink.Refuse(rule.code, NodePath(totals), rule.total, expected.ToString(2),
                                    "");
            }
            continue;
        }
        const auto written = DecimalAttribute(totals, rule.total);
        // A total that is written is compared even when no row was summed: zero is then expected,
        // and any other amount is refused. A value that cannot be read is refused as well.
        if (written && *written == expected) continue;
        context.sink.Refuse(rule.code, NodePath(totals), rule.total, expected.ToString(2),
                            AttributeOf(totals, rule.total));
    }
    Decimal paid;
    for (const xmlNode* pago : payments) {
        const auto amount = DecimalAttribute(pago, "Monto");
        // A Pago without a usable Monto is left out of the sum, and the others still count.
        if (amount) paid = paid + *amount * RateOf(pago);
    }
    const Decimal expected = paid.RoundedHalfUp(2);
    const auto written = DecimalAttribute(totals, "MontoTotalPagos");
    // Unlike the tax totals above, MontoTotalPagos is required in every case, so a missing one is
    // refused even when the payments add up to zero.
    if (!written || *written != expected) {
        context.sink.Refuse("CRP20211", NodePath(totals), "MontoTotalPagos", expected.ToString(2),
                            AttributeOf(totals, "MontoTotalPagos"));
    }
}

}  // namespace cfdi33::validation::pagos20
