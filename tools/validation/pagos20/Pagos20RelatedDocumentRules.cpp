// The related documents of one Pago: currency and equivalence, balances,
// the object of tax and the taxes each one carries.
#include "validation/pagos20/Pagos20Limits.h"
#include "validation/pagos20/Pagos20Reading.h"
#include "validation/pagos20/Pagos20RuleParts.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <algorithm>

namespace cfdi33::validation::pagos20 {

namespace {

using document::AttributeOf;
using document::HasAttribute;

// Only a value that was read and is zero or less is refused; an absent or unreadable one passes
// here. Decimal() stands for zero, so 0.00 is refused and 0.01 passes.
void RefuseUnlessPositive(RuleContext& context, const xmlNode* element, const char* code,
                          const char* attribute) {
    const auto value = DecimalAttribute(element, attribute);
    if (!value || *value > Decimal()) return;
    context.sink.Refuse(code, NodePath(element), attribute, "greater than 0",
                        AttributeOf(element, attribute));
}

// Judges nothing when `decimals` is empty, as happens for a currency not found in the catalog.
// With two decimals allowed, a value of scale 3 is refused.
void CheckPlaces(RuleContext& context, const xmlNode* related, const char* code,
                 const char* attribute, const std::optional<int>& decimals) {
    const auto value = DecimalAttribute(related, attribute);
    if (!value || !decimals || value->Scale() <= *decimals) return;
    context.sink.Refuse(code, NodePath(related), attribute,
                        "at most " + std::to_string(*decimals) + " decimals",
                        AttributeOf(related, attribute));
}

// Needs base, rate and amount together; if one is missing, the rules on presence are left to
// speak. The scale of the amount goes into the limits, so the accepted interval depends on how
// many decimals ImporteDR has and not only on base times rate.
void CheckImporte(RuleContext& context, const xmlNode* row, const char* code) {
    const auto base = DecimalAttribute(row, "BaseDR");
    const auto rate = DecimalAttribute(row, "TasaOCuotaDR");
    const auto amount = DecimalAttribute(row, "ImporteDR");
    if (!base || !rate || !amount) return;
    const Limits limits = TaxAmountLimits(*base, *rate, amount->Scale());
    if (limits.Contains(*amount)) return;
    context.sink.Refuse(code, NodePath(row), "ImporteDR",
                        "between " + limits.lower.ToString() + " and " + limits.upper.ToString(),
                        AttributeOf(row, "ImporteDR"));
}

// A row without a readable rate is left alone. TasaOCuotaAllowed also answers false for a tax key
// that is not in force, so a row with such a key and a rate gets this finding on top of the one
// from CheckKeys.
void CheckRateInCatalog(RuleContext& context, const xmlNode* row, const char* code, TaxUse use) {
    const auto rate = DecimalAttribute(row, "TasaOCuotaDR");
    if (!rate) return;
    const std::string tax = AttributeOf(row, "ImpuestoDR");
    const std::string factor = AttributeOf(row, "TipoFactorDR");
    if (TasaOCuotaAllowed(context, tax, factor, *rate, use)) return;
    context.sink.Refuse(code, NodePath(row), "TasaOCuotaDR",
                        "a c_TasaOCuota value for " + tax + " " + factor,
                        AttributeOf(row, "TasaOCuotaDR"));
}

// The two keys are judged independently, so one row can be refused for both.
void CheckKeys(RuleContext& context, const xmlNode* row, const char* tax_code,
               const char* factor_code) {
    const std::string tax = AttributeOf(row, "ImpuestoDR");
    if (!TaxKeyExists(context, tax)) {
        context.sink.Refuse(tax_code, NodePath(row), "ImpuestoDR", "a key of c_Impuesto", tax);
    }
    const std::string factor = AttributeOf(row, "TipoFactorDR");
    if (context.catalogs.Find("c_TipoFactor", factor, context.catalog_date) == nullptr) {
        context.sink.Refuse(factor_code, NodePath(row), "TipoFactorDR", "a key of c_TipoFactor",
                            factor);
    }
}

// The checks do not stop at the first refusal; one RetencionDR can collect several codes.
void CheckRetention(RuleContext& context, const xmlNode* row) {
    RefuseUnlessPositive(context, row, "CRP20249", "BaseDR");
    CheckKeys(context, row, "CRP20250", "CRP20251");
    if (AttributeOf(row, "TipoFactorDR") == "Exento") {
        context.sink.Refuse("CRP20252", NodePath(row), "TipoFactorDR", "not Exento", "Exento");
    }
    // Runs for Exento too: a rate written on such a retention is still looked up under that
    // factor.
    CheckRateInCatalog(context, row, "CRP20253", TaxUse::Retention);
    CheckImporte(context, row, "CRP20254");
}

// Unlike a retention, a transfer may be Exento, and then it must carry neither rate nor amount.
// Tasa and Cuota need both.
void CheckTransfer(RuleContext& context, const xmlNode* row) {
    RefuseUnlessPositive(context, row, "CRP20255", "BaseDR");
    CheckKeys(context, row, "CRP20256", "CRP20257");
    const std::string factor = AttributeOf(row, "TipoFactorDR");
    const bool has_rate = HasAttribute(row, "TasaOCuotaDR");
    const bool has_amount = HasAttribute(row, "ImporteDR");
    if (factor == "Exento" && (has_rate || has_amount)) {
        // One finding is made even when both attributes are present, and it names the rate first.
        const char* extra = has_rate ? "TasaOCuotaDR" : "ImporteDR";
        context.sink.Refuse("CRP20258", NodePath(row), extra, "absent for Exento",
                            AttributeOf(row, extra));
    }
    if ((factor == "Tasa" || factor == "Cuota") && (!has_rate || !has_amount)) {
        // Names the attribute that is missing, or the rate when both are. With only TasaOCuotaDR
        // written, ImporteDR is named.
        context.sink.Refuse("CRP20259", NodePath(row), has_rate ? "ImporteDR" : "TasaOCuotaDR",
                            "present for " + factor, "");
    }
    // An Exento row with a stray rate or amount has been refused above, so it is not judged again
    // here. For other factors a missing value makes these two checks return without a finding,
    // which avoids reporting the same gap twice.
    if (factor != "Exento") {
        CheckRateInCatalog(context, row, "CRP20260", TaxUse::Transfer);
        CheckImporte(context, row, "CRP20261");
    }
}

bool AnyTax(const std::vector<xmlNode*>& rows, const char* tax) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const xmlNode* row) { return AttributeOf(row, "ImpuestoDR") == tax; });
}

// Which taxes the newer objects of tax allow: 06 and 08 neither IVA nor IEPS,
// 07 IEPS transferred and no IVA.
void CheckTaxesOfObject(RuleContext& context, const xmlNode* related, const std::string& object,
                        const std::vector<xmlNode*>& retentions,
                        const std::vector<xmlNode*>& transfers) {
    // A retention counts as much as a transfer here, so a single RetencionDR with 002 is enough to
    // refuse 06, 07 or 08.
    const bool iva = AnyTax(retentions, "002") || AnyTax(transfers, "002");
    if (object == "06" || object == "08") {
        const bool ieps = AnyTax(retentions, "003") || AnyTax(transfers, "003");
        if (iva || ieps) {
            context.sink.Refuse("CRP20278", NodePath(related), "ObjetoImpDR",
                                "no ImpuestoDR 002 or 003", object);
        }
    } else if (object == "07" && (iva || !AnyTax(transfers, "003"))) {
        // Reached also when object 07 has no tax rows at all, because the required 003 transfer is
        // then missing. An 003 retention does not stand in for it.
        context.sink.Refuse("CRP20279", NodePath(related), "ObjetoImpDR",
                            "a TrasladoDR 003 and no ImpuestoDR 002", object);
    }
}

// Judges the object of tax first, then whether ImpuestosDR may or must be there, then each row. An
// unknown object is refused once for its key and matches none of the comparisons by object, but
// its rows are still checked.
void CheckTaxes(RuleContext& context, const xmlNode* related) {
    const std::string object = AttributeOf(related, "ObjetoImpDR");
    if (context.catalogs.Find("c_ObjetoImp", object, context.catalog_date) == nullptr) {
        context.sink.Refuse("CRP20245", NodePath(related), "ObjetoImpDR", "a key of c_ObjetoImp",
                            object);
    }
    const xmlNode* taxes = Child(related, "ImpuestosDR");
    if (object == "02" && taxes == nullptr) {
        context.sink.Refuse("CRP20246", NodePath(related), "ObjetoImpDR", "ImpuestosDR present",
                            object);
    }
    if ((object == "01" || object == "03" || object == "04" || object == "05") &&
        taxes != nullptr) {
        context.sink.Refuse("CRP20247", NodePath(related), "ObjetoImpDR", "ImpuestosDR absent",
                            object);
    }
    // `taxes` may be null at this point, so both look-ups depend on ChildElements giving no
    // children for a null parent.
    const auto retentions = Nested(taxes, "RetencionesDR", "RetencionDR");
    const auto transfers = Nested(taxes, "TrasladosDR", "TrasladoDR");
    // Looks at the wrappers, not at the rows: an ImpuestosDR holding an empty TrasladosDR passes
    // this check, although `transfers` is empty.
    if (taxes != nullptr && Children(taxes, "RetencionesDR").empty() &&
        Children(taxes, "TrasladosDR").empty()) {
        context.sink.Refuse("CRP20248", NodePath(taxes), "", "RetencionesDR or TrasladosDR", "");
    }
    // Rows are checked even where the object forbids ImpuestosDR, so object 01 with a faulty row
    // yields CRP20247 and the row's own codes.
    for (const xmlNode* row : retentions) CheckRetention(context, row);
    for (const xmlNode* row : transfers) CheckTransfer(context, row);
    // Must run without any rows as well, since that is how object 07 without taxes is found.
    CheckTaxesOfObject(context, related, object, retentions, transfers);
}

// Each amount paid in another currency must lie within its own limits once
// converted; the converted amount is taken truncated to the payment
// currency's places, as the converted sum is.
void CheckPaidLimits(RuleContext& context, const xmlNode* related,
                     const std::optional<Decimal>& monto, int payment_decimals) {
    // The caller has seen that EquivalenciaDR is written, not that it can be read as a number,
    // hence the second test. `monto` may be empty and is handed on as it is.
    const auto paid = DecimalAttribute(related, "ImpPagado");
    const auto equivalence = DecimalAttribute(related, "EquivalenciaDR");
    if (!paid || !equivalence) return;
    const PaidAmountCheck check = CheckPaidAmount(*paid, *equivalence, monto, payment_decimals);
    std::string expected;
    // Each verdict other than Within only chooses the text of `expected`; they share the one
    // refusal after the switch. A new verdict needs its own case, or the finding would go out with
    // an empty expectation.
    switch (check.verdict) {
        case PaidAgainstLimits::Within: return;
        case PaidAgainstLimits::NoLimits:
            expected = "an EquivalenciaDR larger than its rounding margin";
            break;
        case PaidAgainstLimits::OutsideItsLimits:
            // Reading `limits` here and in the next case relies on CheckPaidAmount filling it for
            // both verdicts; NoLimits does not touch it.
            expected = "between " + check.limits->lower.ToString() + " and " +
                       check.limits->upper.ToString() + " in MonedaP";
            break;
        case PaidAgainstLimits::AboveMonto:
            // Dereferences `monto`, so this verdict must come only when a Monto was passed in.
            expected = "at most Monto " + monto->ToString() + " in MonedaP (its lower limit is " +
                       check.limits->lower.ToString() + ")";
            break;
    }
    context.sink.Refuse("CRP20275", NodePath(related), "ImpPagado", expected,
                        AttributeOf(related, "ImpPagado"));
}

// Splits on whether MonedaDR equals MonedaP: a different currency needs an equivalence whose
// converted payment is within limits, the same currency needs a written 1. The refusal of XXX does
// not end the checks, so the same document may also be refused for its equivalence.
void CheckCurrencyAndEquivalence(RuleContext& context, const xmlNode* related,
                                 const std::string& payment_currency,
                                 const std::optional<Decimal>& monto,
                                 const std::optional<int>& payment_decimals) {
    const std::string currency = AttributeOf(related, "MonedaDR");
    if (currency == "XXX") {
        context.sink.Refuse("CRP20236", NodePath(related), "MonedaDR", "not XXX", currency);
    }
    const bool has_equivalence = HasAttribute(related, "EquivalenciaDR");
    const std::string written = AttributeOf(related, "EquivalenciaDR");
    if (currency != payment_currency) {
        if (!has_equivalence) {
            context.sink.Refuse("CRP20237", NodePath(related), "EquivalenciaDR", "present", "");
        } else if (payment_decimals) {
            // Converted amounts are cut to the decimals of MonedaP; when the catalog gives none,
            // the limits are not judged.
            CheckPaidLimits(context, related, monto, *payment_decimals);
        }
        // Keeps the rule of the written 1 away from documents in another currency.
        return;
    }
    const auto equivalence = DecimalAttribute(related, "EquivalenciaDR");
    // The 1 is to be written, not implied; zeros on its right need not be
    // (the margin formula takes it with ten places however it is written).
    if (!equivalence || *equivalence != Decimal::FromInteger(1)) {
        context.sink.Refuse("CRP20238", NodePath(related), "EquivalenciaDR", "1", written);
    }
}

// Places are counted in the document's own currency, MonedaDR, not in that of the payment. Sign,
// places and the subtraction are judged separately, so one wrong amount can bring several codes.
void CheckBalances(RuleContext& context, const xmlNode* related) {
    const auto decimals = CurrencyDecimals(context, AttributeOf(related, "MonedaDR"));
    RefuseUnlessPositive(context, related, "CRP20239", "ImpSaldoAnt");
    CheckPlaces(context, related, "CRP20240", "ImpSaldoAnt", decimals);
    RefuseUnlessPositive(context, related, "CRP20241", "ImpPagado");
    CheckPlaces(context, related, "CRP20242", "ImpPagado", decimals);
    CheckPlaces(context, related, "CRP20243", "ImpSaldoInsoluto", decimals);
    const auto before = DecimalAttribute(related, "ImpSaldoAnt");
    const auto paid = DecimalAttribute(related, "ImpPagado");
    const auto after = DecimalAttribute(related, "ImpSaldoInsoluto");
    // The subtraction is judged only with all three amounts at hand; a gap is not taken as zero.
    if (!before || !paid || !after) return;
    const Decimal expected = *before - *paid;
    // With 100.00 before and 30.00 paid, only 70.00 is accepted, with no tolerance. With 120.00
    // paid, a written -20.00 agrees with the subtraction but is refused by the second test, and
    // the finding then asks for "at least 0" rather than a negative balance.
    if (*after != expected || after->IsNegative()) {
        context.sink.Refuse("CRP20244", NodePath(related), "ImpSaldoInsoluto",
                            expected.IsNegative() ? "at least 0" : expected.ToString(),
                            AttributeOf(related, "ImpSaldoInsoluto"));
    }
}

}  // namespace

// Monto, currency and decimals belong to the Pago, so they are worked out once and shared by all
// its DoctoRelacionado. A Pago without any yields no findings here.
void CheckRelatedDocuments(RuleContext& context, const xmlNode* pago) {
    const std::string currency = AttributeOf(pago, "MonedaP");
    // May be empty, which CheckPaidLimits allows for; the limits of each document are then judged
    // without a Monto to compare with.
    const auto monto = MontoToJudgeEquivalencesBy(pago);
    const auto payment_decimals = CurrencyDecimals(context, currency);
    for (const xmlNode* related : Children(pago, "DoctoRelacionado")) {
        CheckCurrencyAndEquivalence(context, related, currency, monto, payment_decimals);
        CheckBalances(context, related);
        CheckTaxes(context, related);
    }
}

// Each code refused in the functions above has its record here, so a rule added or dropped there
// needs the same change in this list. CRP20275 alone is marked Partly, and its note tells which
// cases are decided.
std::vector<RuleRecord> RelatedDocumentRecords() {
    const Coverage checked = Coverage::Checked;
    return {
        {"CRP20236", checked, ""},
        {"CRP20237", checked, ""},
        {"CRP20238", checked, ""},
        {"CRP20239", checked, ""},
        {"CRP20240", checked, "c_Moneda decimals"},
        {"CRP20241", checked, ""},
        {"CRP20242", checked, "c_Moneda decimals"},
        {"CRP20243", checked, "c_Moneda decimals"},
        {"CRP20244", checked, ""},
        {"CRP20245", checked, ""},
        {"CRP20246", checked, ""},
        {"CRP20247", checked, ""},
        {"CRP20248", checked, ""},
        {"CRP20249", checked, ""},
        {"CRP20250", checked, ""},
        {"CRP20251", checked, ""},
        {"CRP20252", checked, ""},
        {"CRP20253", checked, ""},
        {"CRP20254", checked, ""},
        {"CRP20255", checked, ""},
        {"CRP20256", checked, ""},
        {"CRP20257", checked, ""},
        {"CRP20258", checked, ""},
        {"CRP20259", checked, ""},
        {"CRP20260", checked, ""},
        {"CRP20261", checked, ""},
        {"CRP20275", Coverage::Partly,
         "each converted ImpPagado, truncated to MonedaP's decimals, lies within its own limits "
         "whenever they are defined; refused where EquivalenciaDR leaves them undefined or where "
         "the lower limit alone exceeds Monto (a positive Monto that the documents in its own "
         "currency do not already exceed)"},
        {"CRP20278", checked, ""},
        {"CRP20279", checked, ""},
    };
}

}  // namespace cfdi33::validation::pagos20
