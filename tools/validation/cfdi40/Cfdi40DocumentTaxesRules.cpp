// The comprobante's Impuestos (CFDI40201 to CFDI40221): its totals are the
// exact sums of its rows, and each row is the sum of the concepts' taxes of
// its group (Impuesto for withholdings; Impuesto, TipoFactor and TasaOCuota
// for transfers), summed unrounded and rounded once, half up, to the
// currency's decimals. A row is summed only when it is itself well formed
// (its tax, rate and decimals, not a repeat), so its own code is the answer
// and not the sums it no longer matches.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/Cfdi40TaxRates.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cfdi33::validation {

namespace {

using document::AttributeOf;
using document::ChildElement;
using document::ChildElements;
using document::HasAttribute;

// One concept's Traslado or Retencion, as the summary groups it.
struct ConceptTax {
    // The text as written, which may be a key outside the catalog. Such a tax is still collected,
    // but it reaches no sum, as rows with an unknown tax are not summed.
    std::string tax;
    std::string factor;
    // Empty when the concept's tax gives no rate, as an Exento one does. SameRate makes two empty
    // rates equal, so these still form a group.
    std::optional<Decimal> rate;
    // Summed for transfers only; the withholding rows are compared by amount alone.
    std::optional<Decimal> base;
    std::optional<Decimal> amount;
};

// Flattens the concepts' taxes into one list in document order, dropping which concept each came
// from, because the summary groups across concepts. `group` and `item` choose between
// Retenciones/Retencion and Traslados/Traslado.
std::vector<ConceptTax> ConceptTaxes(const xmlNode* root, const char* group, const char* item) {
    std::vector<ConceptTax> taxes;
    const xmlNode* concepts = ChildElement(root, kCfdi40Namespace, "Conceptos");
    for (const xmlNode* concept : ChildElements(concepts, kCfdi40Namespace, "Concepto")) {
        const xmlNode* impuestos = ChildElement(concept, kCfdi40Namespace, "Impuestos");
        for (const xmlNode* list : ChildElements(impuestos, kCfdi40Namespace, group)) {
            for (const xmlNode* tax : ChildElements(list, kCfdi40Namespace, item)) {
                // The values follow the order in which ConceptTax declares its fields. The last
                // three have the same type, so reordering the fields without changing this line
                // would still compile and would mix up rate, base and amount.
                taxes.push_back({AttributeOf(tax, "Impuesto"), AttributeOf(tax, "TipoFactor"),
                                 DecimalAttribute(tax, "TasaOCuota"), DecimalAttribute(tax, "Base"),
                                 DecimalAttribute(tax, "Importe")});
            }
        }
    }
    return taxes;
}

// The rows keep their document order, which the search for repeats relies on: the first row of a
// key counts and later ones are the repeats. The pointers refer to nodes of the document, which
// must outlive the list.
std::vector<const xmlNode*> SummaryRows(const xmlNode* impuestos, const char* group,
                                        const char* item) {
    std::vector<const xmlNode*> rows;
    for (const xmlNode* list : ChildElements(impuestos, kCfdi40Namespace, group)) {
        for (const xmlNode* row : ChildElements(list, kCfdi40Namespace, item)) rows.push_back(row);
    }
    return rows;
}

// Two missing rates are equal, a missing one and a given one are not: an Exento row without
// TasaOCuota matches Exento concepts, but never a group with rate 0.
bool SameRate(const std::optional<Decimal>& a, const std::optional<Decimal>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool SameTransferGroup(const ConceptTax& tax, const xmlNode* row) {
    // Tax and factor are compared as text, the rate as a number.
    return tax.tax == AttributeOf(row, "Impuesto") &&
           tax.factor == AttributeOf(row, "TipoFactor") &&
           SameRate(tax.rate, DecimalAttribute(row, "TasaOCuota"));
}

// `field` is a pointer to member that selects base or amount, and `in_group` decides which taxes
// count, so one loop serves every grouping below. The result is left unrounded for
// CheckRoundedSum.
Decimal Sum(const std::vector<ConceptTax>& taxes, std::optional<Decimal> ConceptTax::*field,
            const std::function<bool(const ConceptTax&)>& in_group) {
    Decimal sum;
    for (const ConceptTax& tax : taxes) {
        // A tax of the group whose field is empty adds nothing and does not void the sum.
        if (in_group(tax) && tax.*field) sum = sum + *(tax.*field);
    }
    return sum;
}

// Rows without an Importe, such as exempt transfers, count as zero. No rows at all give zero too.
Decimal SumOfAmounts(const std::vector<const xmlNode*>& rows) {
    Decimal sum;
    for (const xmlNode* row : rows) {
        if (const auto amount = DecimalAttribute(row, "Importe")) sum = sum + *amount;
    }
    return sum;
}

std::string Decimals(int decimals) { return "at most " + std::to_string(decimals) + " decimals"; }

// An amount with more decimals than the currency has.
void CheckCurrencyDecimals(RuleContext& context, const Cfdi40Facts& facts, const char* code,
                           const xmlNode* element, const char* attribute) {
    if (!facts.currency_decimals) return;
    const auto amount = DecimalAttribute(element, attribute);
    if (amount && amount->Scale() > *facts.currency_decimals) {
        RefuseAt(context, code, element, attribute, Decimals(*facts.currency_decimals),
                 AttributeOf(element, attribute));
    }
}

// The same test as CheckCurrencyDecimals, but silent: CheckTotals needs the answer, while the
// finding belongs to the row's own rule. With unknown decimals it is false, so the rows count as
// well written and the totals are still compared.
bool BreaksCurrencyDecimals(const Cfdi40Facts& facts, const xmlNode* row) {
    const auto amount = DecimalAttribute(row, "Importe");
    return facts.currency_decimals && amount && amount->Scale() > *facts.currency_decimals;
}

// A total is the sum of its rows only when every row is written as the
// currency allows: a row with more decimals is its own rule's finding, and
// the total it no longer matches is not a second one.
bool RowsWellWritten(const Cfdi40Facts& facts, const std::vector<const xmlNode*>& rows) {
    return std::none_of(rows.begin(), rows.end(),
                        [&](const xmlNode* row) { return BreaksCurrencyDecimals(facts, row); });
}

// The summary equals the concepts' sum rounded once to the currency.
void CheckRoundedSum(RuleContext& context, const Cfdi40Facts& facts, const char* code,
                     const xmlNode* row, const char* attribute, const Decimal& sum) {
    // Without the currency's decimals the sum cannot be rounded, and comparing the unrounded one
    // would refuse correct rows.
    if (!facts.currency_decimals) return;
    const auto value = DecimalAttribute(row, attribute);
    // For example, two concept amounts of 0.804 add up to 1.608, and a currency with two decimals
    // expects 1.61 in the row.
    const Decimal expected = sum.RoundedHalfUp(*facts.currency_decimals);
    if (value && *value != expected) {
        RefuseAt(context, code, row, attribute, expected.ToString(*facts.currency_decimals),
                 AttributeOf(row, attribute));
    }
}

// Compares each total with the rows of the summary itself, not with the concepts; the row checks
// do that. Together they link the totals to the concepts in two steps, so a wrong row and a wrong
// total are told apart.
void CheckTotals(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* impuestos) {
    const std::vector<const xmlNode*> withheld = SummaryRows(impuestos, "Retenciones", "Retencion");
    const std::vector<const xmlNode*> transferred = SummaryRows(impuestos, "Traslados", "Traslado");
    CheckCurrencyDecimals(context, facts, "CFDI40202", impuestos, "TotalImpuestosRetenidos");
    const auto withheld_total = DecimalAttribute(impuestos, "TotalImpuestosRetenidos");
    if (withheld_total && RowsWellWritten(facts, withheld)) {
        const Decimal sum = SumOfAmounts(withheld);
        // An exact comparison without rounding: rows of 10.00 and 5.50 need 15.50. With no rows
        // the sum is 0, so any other total is refused.
        if (*withheld_total != sum) {
            RefuseAt(context, "CFDI40203", impuestos, "TotalImpuestosRetenidos", sum.ToString(),
                     AttributeOf(impuestos, "TotalImpuestosRetenidos"));
        }
    }
    CheckCurrencyDecimals(context, facts, "CFDI40204", impuestos, "TotalImpuestosTrasladados");
    const auto transferred_total = DecimalAttribute(impuestos, "TotalImpuestosTrasladados");
    if (transferred_total && RowsWellWritten(facts, transferred)) {
        const Decimal sum = SumOfAmounts(transferred);
        if (*transferred_total != sum) {
            RefuseAt(context, "CFDI40205", impuestos, "TotalImpuestosTrasladados", sum.ToString(),
                     AttributeOf(impuestos, "TotalImpuestosTrasladados"));
        }
    }
}

// Each row is checked on its own first (tax, repetition, decimals) and compared with the concepts
// last, and only when it names a known tax that no earlier row has.
void CheckWithholdings(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* impuestos) {
    const xmlNode* list = ChildElement(impuestos, kCfdi40Namespace, "Retenciones");
    if (list == nullptr) return;
    const bool has_total = HasAttribute(impuestos, "TotalImpuestosRetenidos");
    if (!has_total) {
        // Placed on the Retenciones element, because the attribute it asks for does not exist and
        // cannot be pointed at.
        RefuseAt(context, "CFDI40206", list, "", "TotalImpuestosRetenidos on Impuestos", "");
    }
    const std::vector<ConceptTax> concept_taxes =
        ConceptTaxes(facts.root, "Retenciones", "Retencion");
    const std::vector<const xmlNode*> rows = SummaryRows(impuestos, "Retenciones", "Retencion");
    for (size_t i = 0; i < rows.size(); ++i) {
        const xmlNode* row = rows[i];
        const std::string tax = AttributeOf(row, "Impuesto");
        const bool known_tax = InCatalog(context, facts, "cfdi_40_impuestos", tax);
        if (!known_tax) {
            RefuseAt(context, "CFDI40207", row, "Impuesto", CatalogExpectation("c_Impuesto", facts),
                     tax);
        }
        // Looks only at the rows before this one, so the first row of a tax is never a repeat:
        // with 001, 002, 001 only the third is flagged, and the first one is compared with the
        // whole group's sum.
        const bool repeated =
            std::any_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const xmlNode* r) { return AttributeOf(r, "Impuesto") == tax; });
        if (repeated) {
            RefuseAt(context, "CFDI40208", row, "Impuesto", "one Retencion per Impuesto", tax);
        }
        // Repeats the missing total for each row that has an Importe, in addition to the single
        // CFDI40206 on the list.
        if (HasAttribute(row, "Importe") && !has_total) {
            RefuseAt(context, "CFDI40209", row, "Importe", "TotalImpuestosRetenidos on Impuestos",
                     AttributeOf(row, "Importe"));
        }
        CheckCurrencyDecimals(context, facts, "CFDI40210", row, "Importe");
        if (!known_tax || repeated) continue;  // no group of its own to sum
        // Withholdings are grouped by Impuesto alone: concepts with different rates of the same
        // tax end in one sum.
        const Decimal sum = Sum(concept_taxes, &ConceptTax::amount,
                                [&](const ConceptTax& t) { return t.tax == tax; });
        CheckRoundedSum(context, facts, "CFDI40211", row, "Importe", sum);
    }
}

// Whether the row's key names a group: a tax of c_Impuesto and, with a
// rate, a rate of c_TasaOCuota for it. A row that names none has its own
// finding and no group whose sums it could miss.
bool NamesGroup(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* row) {
    const std::string tax = AttributeOf(row, "Impuesto");
    const std::string factor = AttributeOf(row, "TipoFactor");
    // Both tests run before the result is returned, so a row can be reported for its tax and for
    // its rate in one pass.
    bool names_group = true;
    if (!InCatalog(context, facts, "cfdi_40_impuestos", tax)) {
        RefuseAt(context, "CFDI40217", row, "Impuesto", CatalogExpectation("c_Impuesto", facts),
                 tax);
        names_group = false;
    }
    // A row without a rate skips the rate catalog, so an exempt row names a group as soon as its
    // tax is known.
    if (const auto rate = DecimalAttribute(row, "TasaOCuota")) {
        if (!IsCatalogTaxRate(context.catalogs, facts.catalog_date, tax, factor, *rate,
                              TaxDirection::Transfer)) {
            RefuseAt(context, "CFDI40219", row, "TasaOCuota",
                     TaxRateExpectation(tax, factor, TaxDirection::Transfer),
                     AttributeOf(row, "TasaOCuota"));
            names_group = false;
        }
    }
    return names_group;
}

// The decimals are checked before the early return, so they are reported for repeated and unknown
// rows too. In that return NamesGroup stands before `repeated` because it also reports: with the
// order reversed, a repeated row would lose its CFDI40217 and CFDI40219 findings.
void CheckTransferRow(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* row,
                      const std::vector<ConceptTax>& concept_taxes, bool only_exempt,
                      bool repeated) {
    const std::string tax = AttributeOf(row, "Impuesto");
    const std::string factor = AttributeOf(row, "TipoFactor");
    // When every concept transfer is exempt there is no rate or amount to summarise, so each of
    // the two attributes present gets its own finding.
    if (only_exempt) {
        for (const char* extra : {"TasaOCuota", "Importe"}) {
            if (HasAttribute(row, extra)) {
                RefuseAt(context, "CFDI40213", row, extra, "only Base, Impuesto and TipoFactor",
                         AttributeOf(row, extra));
            }
        }
    }
    CheckCurrencyDecimals(context, facts, "CFDI40214", row, "Base");
    CheckCurrencyDecimals(context, facts, "CFDI40220", row, "Importe");
    // A repeated row's group is the earlier row's, which is summed there.
    if (!NamesGroup(context, facts, row) || repeated) return;
    // Matching on the tax alone is enough here, as `only_exempt` means that each concept transfer
    // is Exento. It also keeps a TasaOCuota wrongly given on the row from emptying the group.
    if (only_exempt && factor == "Exento") {
        const Decimal sum = Sum(concept_taxes, &ConceptTax::base,
                                [&](const ConceptTax& t) { return t.tax == tax; });
        CheckRoundedSum(context, facts, "CFDI40216", row, "Base", sum);
    } else {
        // Matches tax, factor and rate. An Exento row of a document that also has taxed transfers
        // comes here, and its missing rate matches the missing rates of the exempt concepts.
        const Decimal sum = Sum(concept_taxes, &ConceptTax::base,
                                [&](const ConceptTax& t) { return SameTransferGroup(t, row); });
        CheckRoundedSum(context, facts, "CFDI40215", row, "Base", sum);
    }
    // A row without Importe has no amount to compare, and its absence is not reported here.
    if (HasAttribute(row, "Importe")) {
        const Decimal sum = Sum(concept_taxes, &ConceptTax::amount,
                                [&](const ConceptTax& t) { return SameTransferGroup(t, row); });
        CheckRoundedSum(context, facts, "CFDI40221", row, "Importe", sum);
    }
}

// First looks at the concepts to learn whether all transfers are exempt, since this decides if a
// total is required and which attributes a row may have; then checks the rows one by one.
void CheckTransfers(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* impuestos) {
    const xmlNode* list = ChildElement(impuestos, kCfdi40Namespace, "Traslados");
    if (list == nullptr) return;
    const std::vector<ConceptTax> concept_taxes = ConceptTaxes(facts.root, "Traslados", "Traslado");
    // Anything but the exact text Exento counts as not exempt, a missing TipoFactor included.
    const bool some_not_exempt =
        std::any_of(concept_taxes.begin(), concept_taxes.end(),
                    [](const ConceptTax& t) { return t.factor != "Exento"; });
    // With no concept transfers at all, this and `some_not_exempt` are both false: no total is
    // demanded, and rows are compared by full key with an empty group, whose sum is 0.
    const bool only_exempt = !concept_taxes.empty() && !some_not_exempt;
    if (some_not_exempt && !HasAttribute(impuestos, "TotalImpuestosTrasladados")) {
        RefuseAt(context, "CFDI40212", list, "", "TotalImpuestosTrasladados on Impuestos", "");
    }
    const std::vector<const xmlNode*> rows = SummaryRows(impuestos, "Traslados", "Traslado");
    for (size_t i = 0; i < rows.size(); ++i) {
        // The key is tax, factor and rate, so 002 with Tasa 0.16 and 002 with Tasa 0.08 are two
        // groups and neither is a repeat. As with withholdings, only earlier rows are searched.
        const bool repeated = std::any_of(
            rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i), [&](const xmlNode* r) {
                return AttributeOf(r, "Impuesto") == AttributeOf(rows[i], "Impuesto") &&
                       AttributeOf(r, "TipoFactor") == AttributeOf(rows[i], "TipoFactor") &&
                       SameRate(DecimalAttribute(r, "TasaOCuota"),
                                DecimalAttribute(rows[i], "TasaOCuota"));
            });
        // Runs for repeated rows as well: their attributes and decimals are still judged, and only
        // the sums are left to the earlier row.
        CheckTransferRow(context, facts, rows[i], concept_taxes, only_exempt, repeated);
        if (repeated) {
            RefuseAt(context, "CFDI40218", rows[i], "Impuesto",
                     "one Traslado per Impuesto, TipoFactor and TasaOCuota",
                     AttributeOf(rows[i], "Impuesto"));
        }
    }
}

}  // namespace

// A comprobante without Impuestos gets no finding here, even when its concepts have taxes.
void CheckDocumentTaxes(RuleContext& context, const Cfdi40Facts& facts) {
    const xmlNode* impuestos = ChildElement(facts.root, kCfdi40Namespace, "Impuestos");
    if (impuestos == nullptr) return;
    // Does not end the check: the contents of an Impuestos that should be absent are examined all
    // the same.
    if (facts.type == "T" || facts.type == "P") {
        RefuseAt(context, "CFDI40201", impuestos, "", "no Impuestos for TipoDeComprobante T or P",
                 "");
    }
    CheckTotals(context, facts, impuestos);
    CheckWithholdings(context, facts, impuestos);
    CheckTransfers(context, facts, impuestos);
}

// Only the records are returned, without the check function, because CheckDocumentTaxes also needs
// the Cfdi40Facts. The note on rounding stands on the four codes that go through CheckRoundedSum;
// the totals are compared exactly and carry none.
std::vector<RuleRecord> Cfdi40DocumentTaxesRecords() {
    return {
        {"CFDI40201", Coverage::Checked, ""},
        {"CFDI40202", Coverage::Checked, ""},
        {"CFDI40203", Coverage::Checked, ""},
        {"CFDI40204", Coverage::Checked, ""},
        {"CFDI40205", Coverage::Checked, ""},
        {"CFDI40206", Coverage::Checked, ""},
        {"CFDI40207", Coverage::Checked, ""},
        {"CFDI40208", Coverage::Checked, ""},
        {"CFDI40209", Coverage::Checked, ""},
        {"CFDI40210", Coverage::Checked, ""},
        {"CFDI40211", Coverage::Checked, "sum rounded once, half up, to the currency's decimals"},
        {"CFDI40212", Coverage::Checked, ""},
        {"CFDI40213", Coverage::Checked, ""},
        {"CFDI40214", Coverage::Checked, ""},
        {"CFDI40215", Coverage::Checked, "sum rounded once, half up, to the currency's decimals"},
        {"CFDI40216", Coverage::Checked, "sum rounded once, half up, to the currency's decimals"},
        {"CFDI40217", Coverage::Checked, ""},
        {"CFDI40218", Coverage::Checked, ""},
        {"CFDI40219", Coverage::Checked, ""},
        {"CFDI40220", Coverage::Checked, ""},
        {"CFDI40221", Coverage::Checked, "sum rounded once, half up, to the currency's decimals"},
    };
}

}  // namespace cfdi33::validation
