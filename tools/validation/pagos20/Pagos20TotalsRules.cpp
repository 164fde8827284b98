// Totales: each total is the sum over every Pago of its taxes (or Monto)
// times TipoCambioP, rounded once to pesos with two decimals; and a kind of
// tax in the payments needs at least one of its totals.
#include "validation/pagos20/Pagos20Reading.h"
#include "validation/pagos20/Pagos20RuleParts.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace cfdi33::validation::pagos20 {

namespace {

using document::AttributeOf;
using document::HasAttribute;

// Ties the rules in kTotals to the entry of kGroups that covers the same totals, so a kind refused
// as a whole can silence its single totals in CheckTotals.
enum class Group { Retentions, Bases, Amounts };

// Which ImpuestosP rows and which of their attributes a total sums.
struct TotalRule {
    Group group;
    const char* code;
    const char* total;
    const char* wrapper;  // RetencionesP or TrasladosP
    const char* row;
    const char* attribute;
    const char* tax;
    const char* factor;  // empty for retentions
    const char* rate;    // empty for Exento and retentions
};

constexpr TotalRule kTotals[] = {
    {Group::Retentions, "CRP20201", "TotalRetencionesIVA", "RetencionesP", "RetencionP", "ImporteP",
     "002", "", ""},
    {Group::Retentions, "CRP20202", "TotalRetencionesISR", "RetencionesP", "RetencionP", "ImporteP",
     "001", "", ""},
    {Group::Retentions, "CRP20203", "TotalRetencionesIEPS", "RetencionesP", "RetencionP",
     "ImporteP", "003", "", ""},
    {Group::Bases, "CRP20204", "TotalTrasladosBaseIVA16", "TrasladosP", "TrasladoP", "BaseP", "002",
     "Tasa", "0.16"},
    {Group::Amounts, "CRP20205", "TotalTrasladosImpuestoIVA16", "TrasladosP", "TrasladoP",
     "ImporteP", "002", "Tasa", "0.16"},
    {Group::Bases, "CRP20206", "TotalTrasladosBaseIVA8", "TrasladosP", "TrasladoP", "BaseP", "002",
     "Tasa", "0.08"},
    {Group::Amounts, "CRP20207", "TotalTrasladosImpuestoIVA8", "TrasladosP", "TrasladoP",
     "ImporteP", "002", "Tasa", "0.08"},
    {Group::Bases, "CRP20208", "TotalTrasladosBaseIVA0", "TrasladosP", "TrasladoP", "BaseP", "002",
     "Tasa", "0"},
    {Group::Amounts, "CRP20209", "TotalTrasladosImpuestoIVA0", "TrasladosP", "TrasladoP",
     "ImporteP", "002", "Tasa", "0"},
    {Group::Bases, "CRP20210", "TotalTrasladosBaseIVAExento", "TrasladosP", "TrasladoP", "BaseP",
     "002", "Exento", ""},
};

// TipoCambioP, 1 for pesos; nothing when another currency has none (that
// Pago's CRP20214): a total is not judged on a guessed rate.
std::optional<Decimal> RateOf(const xmlNode* pago) {
    if (AttributeOf(pago, "MonedaP") == "MXN") return Decimal::FromInteger(1);
    return DecimalAttribute(pago, "TipoCambioP");
}

// Narrows by tax, then factor, then rate, and stops at the first column the rule leaves empty.
// Retentions are therefore matched by tax alone, and Exento rows without looking at a rate.
bool Selected(const TotalRule& rule, const xmlNode* row) {
    if (AttributeOf(row, "ImpuestoP") != rule.tax) return false;
    if (*rule.factor == '\0') return true;
    if (AttributeOf(row, "TipoFactorP") != rule.factor) return false;
    if (*rule.rate == '\0') return true;
    const auto rate = DecimalAttribute(row, "TasaOCuotaP");
    // Compared by value, so a row written "0.160000" meets the rule's "0.16"; a missing or
    // unreadable rate matches no rule. The dereference relies on each non-empty rate in kTotals
    // being text that Decimal::Parse accepts.
    return rate && *rate == *Decimal::Parse(rule.rate);
}

struct Sum {
    Decimal value;
    bool any = false;           // whether some row is summed
    bool rate_missing = false;  // whether a summed row's Pago has no rate to convert it
};

Sum TotalOf(const TotalRule& rule, const std::vector<xmlNode*>& payments) {
    Sum sum;
    for (const xmlNode* pago : payments) {
        Decimal in_payment;
        for (const xmlNode* row : Nested(Child(pago, "ImpuestosP"), rule.wrapper, rule.row)) {
            if (!Selected(rule, row)) continue;
            const auto value = DecimalAttribute(row, rule.attribute);
            if (!value) continue;
            in_payment = in_payment + *value;
            sum.any = true;
            if (!RateOf(pago)) sum.rate_missing = true;
        }
        if (const auto rate = RateOf(pago)) sum.value = sum.value + in_payment * *rate;
    }
    return sum;
}

bool AnyPresent(const xmlNode* totals, const std::vector<const char*>& names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return HasAttribute(totals, name); });
}

// A kind of payment tax that needs at least one of its totals.
struct TotalGroup {
    Group group;
    const char* code;
    const char* wrapper;
    const char* row;
    const char* attribute;
    // Tells whether a row makes the group's totals necessary; one such row in any payment is
    // enough.
    bool (*needs)(const xmlNode* row);
    std::vector<const char*> totals;
};

bool AnyRetention(const xmlNode*) { return true; }
bool IvaTransfer(const xmlNode* row) { return AttributeOf(row, "ImpuestoP") == "002"; }
// Exempt transfers ask for a base total through IvaTransfer but for no tax total, as kTotals has
// no Amounts rule for Exento.
bool IvaTransferNotExempt(const xmlNode* row) {
    return IvaTransfer(row) && AttributeOf(row, "TipoFactorP") != "Exento";
}

// Each list has to name the same totals as the kTotals rules of its Group. A total added to only
// one of the tables would be silenced, or counted as present, wrongly.
const TotalGroup kGroups[] = {
    {Group::Retentions,
     "CRP20264",
     "RetencionesP",
     "RetencionP",
     "ImporteP",
     AnyRetention,
     {"TotalRetencionesIVA", "TotalRetencionesISR", "TotalRetencionesIEPS"}},
    {Group::Bases,
     "CRP20267",
     "TrasladosP",
     "TrasladoP",
     "BaseP",
     IvaTransfer,
     {"TotalTrasladosBaseIVA16", "TotalTrasladosBaseIVA8", "TotalTrasladosBaseIVA0",
      "TotalTrasladosBaseIVAExento"}},
    {Group::Amounts,
     "CRP20273",
     "TrasladosP",
     "TrasladoP",
     "ImporteP",
     IvaTransferNotExempt,
     {"TotalTrasladosImpuestoIVA16", "TotalTrasladosImpuestoIVA8", "TotalTrasladosImpuestoIVA0"}},
};

// Joins with commas and puts "or" before the last name: "TotalRetencionesIVA, TotalRetencionesISR
// or TotalRetencionesIEPS".
std::string OneOf(const std::vector<const char*>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// Refuses each kind of tax whose totals are all missing, at its first row;
// returns those kinds, whose single totals are then not reported again.
std::vector<Group> CheckGroups(RuleContext& context, const xmlNode* totals,
                               const std::vector<xmlNode*>& payments) {
    std::vector<Group> missing;
    for (const TotalGroup& group : kGroups) {
        // One present total satisfies the group even if it is for another rate. With 16% rows and
        // only TotalTrasladosBaseIVA8 written, the group passes and CheckTotals refuses the
        // missing 16% base under its own code.
        if (AnyPresent(totals, group.totals)) continue;
        const xmlNode* first = nullptr;
        for (const xmlNode* pago : payments) {
            for (const xmlNode* row : Nested(Child(pago, "ImpuestosP"), group.wrapper, group.row)) {
                if (first == nullptr && group.needs(row)) first = row;
            }
        }
        if (first == nullptr) continue;
        context.sink.Refuse(group.code, NodePath(first), group.attribute, OneOf(group.totals), "");
        missing.push_back(group.group);
    }
    return missing;
}

// A total is not judged from a payment tax row refused for its keys: which
// total that row was meant for cannot be known.
bool KeysRefused(const RuleContext& context, const TotalRule& rule,
                 const std::vector<xmlNode*>& payments) {
    return std::any_of(payments.begin(), payments.end(), [&](const xmlNode* pago) {
        return PaymentTaxKeysRefused(context, pago, rule.wrapper);
    });
}

}  // namespace

void CheckTotals(RuleContext& context, const xmlNode* pagos) {
    const xmlNode* totals = Child(pagos, "Totales");
    if (totals == nullptr) return;
    const auto payments = Children(pagos, "Pago");
    const std::vector<Group> missing = CheckGroups(context, totals, payments);
    for (const TotalRule& rule : kTotals) {
        const Sum sum = TotalOf(rule, payments);
        if (sum.rate_missing || KeysRefused(context, rule, payments)) continue;
        const Decimal expected = sum.value.RoundedHalfUp(2);
        if (!HasAttribute(totals, rule.total)) {
            const bool reported =
                std::find(missing.begin(), missing.end(), rule.group) != missing.end();
            if (sum.any && !reported) {
                context.sink.Refuse(rule.code, NodePath(totals), rule.total, expected.ToString(2),
                                    "");
            }
            continue;
        }
        const auto written = DecimalAttribute(totals, rule.total);
        if (written && *written == expected) continue;
        context.sink.Refuse(rule.code, NodePath(totals), rule.total, expected.ToString(2),
                            AttributeOf(totals, rule.total));
    }
    Decimal paid;
    for (const xmlNode* pago : payments) {
        const auto amount = DecimalAttribute(pago, "Monto");
        const auto rate = RateOf(pago);
        // Nor is MontoTotalPagos judged from a Monto CRP20218 refuses.
        if (amount && (!rate || *amount <= Decimal())) return;
        if (amount) paid = paid + *amount * *rate;
    }
    const Decimal expected = paid.RoundedHalfUp(2);
    const auto written = DecimalAttribute(totals, "MontoTotalPagos");
    if (!written || *written != expected) {
        context.sink.Refuse("CRP20211", NodePath(totals), "MontoTotalPagos", expected.ToString(2),
                            AttributeOf(totals, "MontoTotalPagos"));
    }
}

std::vector<RuleRecord> TotalsRecords() {
    const Coverage checked = Coverage::Checked;
    return {
        {"CRP20201", checked, ""},
        {"CRP20202", checked, ""},
        {"CRP20203", checked, ""},
        {"CRP20204", checked, ""},
        {"CRP20205", checked, ""},
        {"CRP20206", checked, ""},
        {"CRP20207", checked, ""},
        {"CRP20208", checked, ""},
        {"CRP20209", checked, ""},
        {"CRP20210", checked, "TotalTrasladosBaseIVAExento, as the schema names it"},
        {"CRP20211", checked, ""},
        {"CRP20264", checked, ""},
        {"CRP20267", checked, ""},
        {"CRP20273", checked, ""},
    };
}

}  // namespace cfdi33::validation::pagos20
