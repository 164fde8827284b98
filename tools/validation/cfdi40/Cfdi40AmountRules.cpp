// The amounts of Comprobante: SubTotal and Descuento against the concepts,
// the decimals of the currency, the exchange rate and the Total, all in exact
// decimals (the sums are rounded once, half up, to the currency's decimals).
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/Cfdi40HeaderReading.h"
#include "validation/findings/NodePath.h"

namespace cfdi33::validation {
namespace {

using document::AttributeOf;
using document::HasAttribute;

// CheckTotal looks up ImpuestosLocales in this namespace. Those taxes are not part of the
// comprobante's own Impuestos, so their totals have to be added to the expected Total separately.
constexpr const char* kLocalTaxesNamespace = "http://www.sat.gob.mx/implocal";

// The types whose SubTotal and Descuento are sums over the concepts. False covers T and P but also
// a type outside the catalog, so a caller that must tell these apart compares with T and P itself,
// as CheckDescuento does.
bool IsSumType(const std::string& type) { return type == "I" || type == "E" || type == "N"; }

// The sum of one attribute over the concepts (absent counts as zero), and
// whether any concept has it; nothing when one is not a number.
struct ConceptSum {
    Decimal sum;
    // Separates a sum of zero written by the concepts from a sum of nothing: CheckDescuento
    // requires Descuento in the first case and its absence in the second.
    bool any = false;
};

// One unreadable value gives up the whole sum, so the callers skip their comparison and do not
// judge the header against a partial sum.
std::optional<ConceptSum> SumOverConcepts(const xmlNode* root, const char* name) {
    ConceptSum result;
    for (const xmlNode* concept : Cfdi40Children(Cfdi40Child(root, "Conceptos"), "Concepto")) {
        if (!HasAttribute(concept, name)) continue;
        const auto value = Decimal::Parse(AttributeOf(concept, name));
        if (!value) return std::nullopt;
        result.sum = result.sum + *value;
        result.any = true;
    }
    return result;
}

// The attribute, zero when absent; nothing when present and not a number.
std::optional<Decimal> AmountOrZero(const xmlNode* element, const char* name) {
    // The null test lets CheckTotal pass the Impuestos element without asking whether there is
    // one: a comprobante without taxes adds zero.
    if (element == nullptr || !HasAttribute(element, name)) return Decimal();
    return Decimal::Parse(AttributeOf(element, name));
}

void CheckDecimals(RuleContext& context, const xmlNode* root, const char* code, const char* name,
                   int decimals) {
    const auto amount = AmountOf(root, name);
    // With two decimals, 10.123 has scale 3 and is refused. An amount that AmountOf does not yield
    // is passed over.
    if (amount && amount->Scale() > decimals) {
        context.sink.Refuse(code, NodePath(root), name,
                            "at most " + std::to_string(decimals) + " decimals for Moneda " +
                                AttributeOf(root, "Moneda"),
                            AttributeOf(root, name));
    }
}

// The zero that T and P require does not depend on the currency, so it is tested before the return
// for unknown decimals. Only the comparison with the concepts needs the decimals.
void CheckSubTotal(RuleContext& context, const xmlNode* root, const std::string& type,
                   std::optional<int> decimals) {
    const auto subtotal = AmountOf(root, "SubTotal");
    if (!subtotal) return;
    if ((type == "T" || type == "P") && !subtotal->IsZero()) {
        context.sink.Refuse("CFDI40109", NodePath(root), "SubTotal", "0",
                            AttributeOf(root, "SubTotal"));
    }
    if (!decimals || !IsSumType(type)) return;
    const auto importes = SumOverConcepts(root, "Importe");
    if (!importes) return;
    // The Importes are added as written and only the sum is rounded: with two decimals, 10.004 +
    // 10.004 = 20.008 gives 20.01, while rounding each one first would give 20.00.
    const Decimal expected = importes->sum.RoundedHalfUp(*decimals);
    if (*subtotal != expected) {
        context.sink.Refuse("CFDI40108", NodePath(root), "SubTotal", expected.ToString(*decimals),
                            AttributeOf(root, "SubTotal"));
    }
}

// Two separate rules: Descuento may not exceed SubTotal, whatever the type, and it must be present
// with the concepts' sum or absent, depending on the type and on whether any concept has a
// discount.
void CheckDescuento(RuleContext& context, const xmlNode* root, const std::string& type,
                    std::optional<int> decimals) {
    const bool present = HasAttribute(root, "Descuento");
    const auto descuento = AmountOf(root, "Descuento");
    const auto subtotal = AmountOf(root, "SubTotal");
    if (descuento && subtotal && *descuento > *subtotal) {
        context.sink.Refuse("CFDI40110", NodePath(root), "Descuento",
                            "at most SubTotal " + AttributeOf(root, "SubTotal"),
                            AttributeOf(root, "Descuento"));
    }
    const auto discounts = SumOverConcepts(root, "Descuento");
    if (!discounts) return;
    // A type outside the catalog is CFDI40121's; which case applies here is
    // not known.
    if (!IsSumType(type) && type != "T" && type != "P") return;
    // Absence is required in two cases: the type is T or P, or it is a summed type and no concept
    // carries Descuento. The expected text of the finding tells which one applied.
    if (!IsSumType(type) || !discounts->any) {
        // "en otro caso se debe omitir": also for T and P.
        if (present) {
            context.sink.Refuse("CFDI40111", NodePath(root), "Descuento",
                                discounts->any ? "absent for TipoDeComprobante " + type
                                               : "absent: no concept has Descuento",
                                AttributeOf(root, "Descuento"));
        }
        return;
    }
    if (!decimals) return;
    const Decimal expected = discounts->sum.RoundedHalfUp(*decimals);
    // A missing Descuento is refused even when the expected sum is 0, because at this point some
    // concept has the attribute. One that is present but yields no number is not compared.
    if (!present || (descuento && *descuento != expected)) {
        context.sink.Refuse("CFDI40111", NodePath(root), "Descuento", expected.ToString(*decimals),
                            AttributeOf(root, "Descuento"));
    }
}

// Splits at the first point and tests both halves. "20.5" passes; "20." fails on its empty
// fraction, ".5" on its empty whole part, and "1.2.3" because the fraction "2.3" holds something
// other than digits.
bool MatchesExchangeRatePattern(const std::string& text) {
    // [0-9]{1,18}(.[0-9]{1,6})?
    const size_t point = text.find('.');
    // Without a point, `point` is npos and substr takes the whole text, so an integer goes through
    // the same test of its length and digits.
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    auto digits = [](const std::string& part) {
        return part.find_first_not_of("0123456789") == std::string::npos;
    };
    if (whole.empty() || whole.size() > 18 || !digits(whole)) return false;
    if (point == std::string::npos) return true;
    return !fraction.empty() && fraction.size() <= 6 && digits(fraction);
}

// The tests are independent, so one attribute can give several findings: "abc" with Moneda XXX
// breaks both CFDI40116 and CFDI40117.
void CheckTipoCambio(RuleContext& context, const xmlNode* root) {
    const std::string path = NodePath(root);
    const std::string currency = AttributeOf(root, "Moneda");
    const bool present = HasAttribute(root, "TipoCambio");
    const std::string rate = AttributeOf(root, "TipoCambio");
    if (currency == "MXN" && present) {
        const auto value = Decimal::Parse(rate);
        // Compared as a number, not as text. A rate that does not parse gives no finding here; the
        // pattern test below judges how it is written.
        if (value && *value != Decimal::FromInteger(1)) {
            context.sink.Refuse("CFDI40114", path, "TipoCambio", "1", rate);
        }
    }
    if (currency != "MXN" && currency != "XXX" && !present) {
        context.sink.Refuse("CFDI40115", path, "TipoCambio", "present for Moneda " + currency, "");
    }
    if (currency == "XXX" && present) {
        context.sink.Refuse("CFDI40116", path, "TipoCambio", "absent for Moneda XXX", rate);
    }
    if (present && !MatchesExchangeRatePattern(rate)) {
        context.sink.Refuse("CFDI40117", path, "TipoCambio", "[0-9]{1,18}(.[0-9]{1,6})?", rate);
    }
    // Raised only where a range could apply: a rate is given, the currency is neither MXN nor XXX,
    // and no Confirmacion accompanies it.
    if (present && currency != "MXN" && currency != "XXX" && !HasAttribute(root, "Confirmacion")) {
        context.sink.NotChecked("CFDI40118",
                                "the range of TipoCambio needs the published FIX exchange rate "
                                "of the date");
    }
}

void CheckTotal(RuleContext& context, const xmlNode* root, std::optional<int> decimals) {
    const auto total = AmountOf(root, "Total");
    const auto subtotal = AmountOf(root, "SubTotal");
    const auto descuento = AmountOrZero(root, "Descuento");
    const xmlNode* taxes = Cfdi40Child(root, "Impuestos");
    const auto transferred = AmountOrZero(taxes, "TotalImpuestosTrasladados");
    const auto withheld = AmountOrZero(taxes, "TotalImpuestosRetenidos");
    // An absent optional amount is already zero here, so an empty value means one that could not
    // be read, or a missing Total, SubTotal or currency. The expected Total would then be a guess,
    // and nothing is reported.
    if (!decimals || !total || !subtotal || !descuento || !transferred || !withheld) return;
    // For example, SubTotal 100.00, Descuento 10.00, transfers 14.40 and no withholdings give
    // 100.00 - 10.00 + 14.40 - 0 = 104.40, before any local taxes.
    Decimal expected = *subtotal - *descuento + *transferred - *withheld;
    for (const xmlNode* complement : context.document.Complements()) {
        for (const xmlNode* local :
             document::ChildElements(complement, kLocalTaxesNamespace, "ImpuestosLocales")) {
            const auto local_transferred = AmountOrZero(local, "TotaldeTraslados");
            const auto local_withheld = AmountOrZero(local, "TotaldeRetenciones");
            // An unreadable local total ends the whole check: leaving it out of the sum would
            // refuse a Total that may be right.
            if (!local_transferred || !local_withheld) return;
            expected = expected + *local_transferred - *local_withheld;
        }
    }
    expected = expected.RoundedHalfUp(*decimals);
    if (*total != expected) {
        context.sink.Refuse("CFDI40119", NodePath(root), "Total", expected.ToString(*decimals),
                            AttributeOf(root, "Total"));
    }
}

}  // namespace

// Reads the type and the currency's decimals once and hands them to each check. Every check
// reports to the context's sink and none stops the others, so a single document can collect
// findings from all of them.
void CheckCfdi40Amounts(RuleContext& context) {
    const xmlNode* root = context.document.Root();
    const std::string type = AttributeOf(root, "TipoDeComprobante");
    const std::string currency = AttributeOf(root, "Moneda");
    const std::optional<int> decimals = CurrencyDecimals(context);
    if (!InCatalog(context, "cfdi_40_monedas", currency)) {
        context.sink.Refuse("CFDI40113", NodePath(root), "Moneda",
                            CatalogKeyText(context, "c_Moneda"), currency);
    }
    // Without the currency's decimals there is no limit to hold the amounts to. The checks below
    // still run and skip by themselves the parts that need the decimals.
    if (decimals) {
        CheckDecimals(context, root, "CFDI40107", "SubTotal", *decimals);
        CheckDecimals(context, root, "CFDI40112", "Descuento", *decimals);
    }
    CheckSubTotal(context, root, type, decimals);
    CheckDescuento(context, root, type, decimals);
    CheckTipoCambio(context, root);
    CheckTotal(context, root, decimals);
}

// The coverage has to agree with what the checks report: CFDI40118 is the one code here that is
// raised through NotChecked and never through Refuse.
RuleFamily Cfdi40AmountsFamily() {
    return {CheckCfdi40Amounts,
            {
                {"CFDI40107", Coverage::Checked, ""},
                {"CFDI40108", Coverage::Checked, ""},
                {"CFDI40109", Coverage::Checked, ""},
                {"CFDI40110", Coverage::Checked, ""},
                {"CFDI40111", Coverage::Checked, ""},
                {"CFDI40112", Coverage::Checked, ""},
                {"CFDI40113", Coverage::Checked, ""},
                {"CFDI40114", Coverage::Checked, ""},
                {"CFDI40115", Coverage::Checked, ""},
                {"CFDI40116", Coverage::Checked, ""},
                {"CFDI40117", Coverage::Checked, ""},
                {"CFDI40118", Coverage::NotOffline,
                 "needs the published FIX exchange rate of the date"},
                {"CFDI40119", Coverage::Checked, ""},
            }};
}

}  // namespace cfdi33::validation
