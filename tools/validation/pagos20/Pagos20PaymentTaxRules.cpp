// One Pago's ImpuestosP: each row once, its keys in the catalogs, and its
// amounts equal to the related documents' taxes converted to the payment's
// currency.
#include "validation/pagos20/Pagos20Limits.h"
#include "validation/pagos20/Pagos20Reading.h"
#include "validation/pagos20/Pagos20RuleParts.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace cfdi33::validation::pagos20 {

namespace {

using document::AttributeOf;
using document::HasAttribute;

// A related document's tax row with the document's equivalence beside it.
struct DocumentTax {
    // Points into the XML tree, which has to outlive the list.
    const xmlNode* row;
    // Kept beside the row because EquivalenciaDR belongs to the DoctoRelacionado, not to its tax
    // rows.
    Decimal equivalence;
};

// Gathers the tax rows of all related documents of a Pago into one flat list, so that a tax spread
// over several documents can be summed in one pass. The equivalence is read once per document and
// copied to each of its rows.
std::vector<DocumentTax> DocumentTaxes(const xmlNode* pago, const char* wrapper,
                                       const char* local_name) {
    std::vector<DocumentTax> taxes;
    for (const xmlNode* related : Children(pago, "DoctoRelacionado")) {
        const Decimal equivalence = EquivalenceOf(related);
        for (const xmlNode* row : Nested(Child(related, "ImpuestosDR"), wrapper, local_name)) {
            taxes.push_back({row, equivalence});
        }
    }
    return taxes;
}

bool SameRate(const xmlNode* payment_row, const xmlNode* document_row) {
    const auto payment_rate = DecimalAttribute(payment_row, "TasaOCuotaP");
    const auto document_rate = DecimalAttribute(document_row, "TasaOCuotaDR");
    // Two rows without a rate match, as exempt ones do; a rate on one side only does not. Past
    // this line both optionals hold a value.
    if (!payment_rate || !document_rate) return !payment_rate && !document_rate;
    return *payment_rate == *document_rate;
}

// Pairs a TrasladoP with the document rows it sums up. Tax and factor are compared as text, the
// rate as a decimal.
bool SameTransfer(const xmlNode* payment_row, const xmlNode* document_row) {
    return AttributeOf(payment_row, "ImpuestoP") == AttributeOf(document_row, "ImpuestoDR") &&
           AttributeOf(payment_row, "TipoFactorP") == AttributeOf(document_row, "TipoFactorDR") &&
           SameRate(payment_row, document_row);
}

// The converted sum of one attribute over the rows `matches` selects.
template <typename Matches>
Decimal ConvertedSum(const std::vector<DocumentTax>& taxes, const char* attribute,
                     Matches matches) {
    Decimal sum;
    for (const DocumentTax& tax : taxes) {
        if (!matches(tax.row)) continue;
        const auto value = DecimalAttribute(tax.row, attribute);
        // Each row is converted by its own document's equivalence before adding: 10.00 and 5.00,
        // both at 2, give 7.5. A row without the attribute adds nothing.
        if (value) sum = sum + InPaymentCurrency(*value, tax.equivalence);
    }
    return sum;
}

// Compares a written summary with the computed sum and refuses it under the given code. An amount
// that is missing or not a number is passed over here.
void CheckSummary(RuleContext& context, const xmlNode* row, const char* code, const char* attribute,
                  const Decimal& sum, int decimals) {
    const auto written = DecimalAttribute(row, attribute);
    if (!written || SummaryMatches(*written, sum, decimals)) return;
    // Only shapes the expected value in the message: at least the currency's decimals, more if the
    // amount was written with more, but at most 6. An amount written 12.5 in a currency of two
    // decimals is answered with two.
    const int places = std::min(std::max(written->Scale(), decimals), 6);
    context.sink.Refuse(code, NodePath(row), attribute, sum.ToString(places),
                        AttributeOf(row, attribute));
}

// Checks that each RetencionP has a known tax, that no tax repeats, and that ImporteP equals the
// converted retentions of that tax. Rows are told apart by tax alone, since no factor or rate is
// read for them.
void CheckRetentions(RuleContext& context, const xmlNode* pago, const xmlNode* taxes, int decimals,
                     bool sums_judged) {
    const auto document_taxes = DocumentTaxes(pago, "RetencionesDR", "RetencionDR");
    std::vector<std::string> seen;
    for (const xmlNode* row : Nested(taxes, "RetencionesP", "RetencionP")) {
        const std::string tax = AttributeOf(row, "ImpuestoP");
        const bool known = TaxKeyExists(context, tax);
        if (!known) {
            context.sink.Refuse("CRP20262", NodePath(row), "ImpuestoP", "a key of c_Impuesto", tax);
        }
        // A repeated row is still compared with the full sum. Two rows of 10.00 for one tax whose
        // documents add up to 20.00 give CRP20263 once and CRP20265 twice.
        if (std::find(seen.begin(), seen.end(), tax) != seen.end()) {
            context.sink.Refuse("CRP20263", NodePath(row), "ImpuestoP", "one RetencionP per tax",
                                tax);
        }
        seen.push_back(tax);
        const Decimal sum = ConvertedSum(document_taxes, "ImporteDR", [&](const xmlNode* dr) {
            return AttributeOf(dr, "ImpuestoDR") == tax;
        });
        // An unknown tax has already been refused, so its sum is not reported as well.
        if (sums_judged && known) CheckSummary(context, row, "CRP20265", "ImporteP", sum, decimals);
    }
}

// The keys CRP20271 and CRP20272 judge, shared with the totals, which are
// not judged from a row these refuse.
bool RepeatsTransfer(const xmlNode* row, const std::vector<const xmlNode*>& earlier) {
    // The rates are compared as optionals, so two rows without a rate repeat each other, while a
    // rate of 0 and no rate are different.
    return std::any_of(earlier.begin(), earlier.end(), [&](const xmlNode* other) {
        return AttributeOf(other, "ImpuestoP") == AttributeOf(row, "ImpuestoP") &&
               AttributeOf(other, "TipoFactorP") == AttributeOf(row, "TipoFactorP") &&
               DecimalAttribute(other, "TasaOCuotaP") == DecimalAttribute(row, "TasaOCuotaP");
    });
}

bool TransferRateAllowed(const RuleContext& context, const xmlNode* row) {
    const auto rate = DecimalAttribute(row, "TasaOCuotaP");
    // A row without a rate is allowed, which lets exempt rows through.
    return !rate || TasaOCuotaAllowed(context, AttributeOf(row, "ImpuestoP"),
                                      AttributeOf(row, "TipoFactorP"), *rate, TaxUse::Transfer);
}

// Reports the faults in a row's tax, repetition and rate independently, so one row may get all
// three. `earlier` must not hold the row itself yet, or it would count as its own repeat.
void CheckTransferKeys(RuleContext& context, const xmlNode* row,
                       const std::vector<const xmlNode*>& earlier) {
    const std::string tax = AttributeOf(row, "ImpuestoP");
    if (!TaxKeyExists(context, tax)) {
        context.sink.Refuse("CRP20270", NodePath(row), "ImpuestoP", "a key of c_Impuesto", tax);
    }
    if (RepeatsTransfer(row, earlier)) {
        context.sink.Refuse("CRP20271", NodePath(row), "ImpuestoP",
                            "one TrasladoP per tax, factor and rate", tax);
    }
    if (!TransferRateAllowed(context, row)) {
        context.sink.Refuse(
            "CRP20272", NodePath(row), "TasaOCuotaP",
            "a c_TasaOCuota value for " + tax + " " + AttributeOf(row, "TipoFactorP"),
            AttributeOf(row, "TasaOCuotaP"));
    }
}

void CheckTransfers(RuleContext& context, const xmlNode* pago, const xmlNode* taxes, int decimals,
                    bool sums_judged) {
    const auto document_taxes = DocumentTaxes(pago, "TrasladosDR", "TrasladoDR");
    // The test for an empty list is needed because all_of is true of no rows: without it, a Pago
    // whose documents have no transfers would be held to the rules for exempt ones.
    const bool only_exempt =
        !document_taxes.empty() &&
        std::all_of(document_taxes.begin(), document_taxes.end(), [](const DocumentTax& tax) {
            return AttributeOf(tax.row, "TipoFactorDR") == "Exento";
        });
    std::vector<const xmlNode*> earlier;
    for (const xmlNode* row : Nested(taxes, "TrasladosP", "TrasladoP")) {
        CheckTransferKeys(context, row, earlier);
        earlier.push_back(row);
        if (only_exempt) {
            // When the documents have only exempt transfers, a summary row may carry neither rate
            // nor amount; each one present gets its own refusal.
            for (const char* extra : {"TasaOCuotaP", "ImporteP"}) {
                if (!HasAttribute(row, extra)) continue;
                context.sink.Refuse("CRP20266", NodePath(row), extra,
                                    "only BaseP, ImpuestoP and TipoFactorP",
                                    AttributeOf(row, extra));
            }
            // The sum takes every exempt BaseDR, without matching the tax, so each TrasladoP is
            // held against the whole of it.
            const Decimal sum =
                ConvertedSum(document_taxes, "BaseDR", [](const xmlNode*) { return true; });
            if (sums_judged) CheckSummary(context, row, "CRP20269", "BaseP", sum, decimals);
            continue;
        }
        // A row refused for its tax or rate matches no document's taxes: its
        // sums would only repeat that refusal.
        const bool keys_known = TaxKeyExists(context, AttributeOf(row, "ImpuestoP")) &&
                                TransferRateAllowed(context, row);
        if (!sums_judged || !keys_known) continue;
        const auto same = [&](const xmlNode* dr) { return SameTransfer(row, dr); };
        // A document row of BaseDR 100.00 and ImporteDR 16.00 at an equivalence of 2 calls for a
        // BaseP of 50.00 and an ImporteP of 8.00.
        CheckSummary(context, row, "CRP20268", "BaseP",
                     ConvertedSum(document_taxes, "BaseDR", same), decimals);
        CheckSummary(context, row, "CRP20274", "ImporteP",
                     ConvertedSum(document_taxes, "ImporteDR", same), decimals);
    }
}

}  // namespace

// Judges the ImpuestosP of one Pago; without that node there is nothing to do, even if the
// documents carry taxes.
void CheckPaymentTaxes(RuleContext& context, const xmlNode* pago) {
    const xmlNode* taxes = Child(pago, "ImpuestosP");
    if (taxes == nullptr) return;
    // Falls back to two decimals for a currency whose decimals are not known. In that case
    // AnyPaidAmountOutOfLimits answers false, so the sums are still judged.
    const int decimals = CurrencyDecimals(context, AttributeOf(pago, "MonedaP")).value_or(2);
    // Sums converted by an equivalence that CRP20275 refuses are not judged.
    const bool sums_judged = !AnyPaidAmountOutOfLimits(context, pago);
    CheckRetentions(context, pago, taxes, decimals, sums_judged);
    CheckTransfers(context, pago, taxes, decimals, sums_judged);
}

// Asks the same questions as the key checks above without reporting anything, and stops at the
// first row they would refuse. A change to the conditions for CRP20262, CRP20263 or CRP20270 to
// CRP20272 has to be made here too, or the two will disagree. Any wrapper other than TrasladosP is
// read as retentions.
bool PaymentTaxKeysRefused(const RuleContext& context, const xmlNode* pago, const char* wrapper) {
    const bool transfers = std::string_view(wrapper) == "TrasladosP";
    std::vector<const xmlNode*> earlier;
    for (const xmlNode* row :
         Nested(Child(pago, "ImpuestosP"), wrapper, transfers ? "TrasladoP" : "RetencionP")) {
        if (!TaxKeyExists(context, AttributeOf(row, "ImpuestoP"))) return true;
        const bool repeated =
            transfers ? RepeatsTransfer(row, earlier)
                      : std::any_of(earlier.begin(), earlier.end(), [&](const xmlNode* other) {
                            return AttributeOf(other, "ImpuestoP") == AttributeOf(row, "ImpuestoP");
                        });
        // Rates count only for transfers; for retentions an unknown or repeated tax is the only
        // ground.
        if (repeated || (transfers && !TransferRateAllowed(context, row))) return true;
        earlier.push_back(row);
    }
    return false;
}

// CRP20266 and CRP20269 can arise only when all the documents' transfers are exempt, CRP20268 and
// CRP20274 only when they are not.
std::vector<RuleRecord> PaymentTaxRecords() {
    const Coverage checked = Coverage::Checked;
    return {
        {"CRP20262", checked, ""},
        {"CRP20263", checked, ""},
        {"CRP20265", checked,
         "ImporteDR/EquivalenciaDR summed; the written decimals, rounded or truncated"},
        {"CRP20266", checked, ""},
        {"CRP20268", checked,
         "BaseDR/EquivalenciaDR summed; the written decimals, rounded or truncated"},
        {"CRP20269", checked, "BaseDR/EquivalenciaDR summed"},
        {"CRP20270", checked, ""},
        {"CRP20271", checked, ""},
        {"CRP20272", checked, ""},
        {"CRP20274", checked,
         "ImporteDR/EquivalenciaDR summed; the written decimals, rounded or truncated"},
    };
}

}  // namespace cfdi33::validation::pagos20
