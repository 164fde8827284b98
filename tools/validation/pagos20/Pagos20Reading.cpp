/*
 * Reads nodes of the payment complement and answers catalog questions for the rules, reporting no
 * findings itself. Element look-ups stay within the Pagos namespace, and amounts come back as
 * optional Decimals, so a caller can tell an absent or unreadable value from zero. Catalog answers
 * hold for the context's catalog_date. EquivalenceOf yields a divisor that is never zero, fit for
 * InPaymentCurrency, and SummaryMatches expects a sum that has not been rounded yet.
 */
#include "validation/pagos20/Pagos20Reading.h"

#include "document/XmlTreeReading.h"

#include <algorithm>
#include <ctime>

namespace cfdi33::validation::pagos20 {

namespace {

// The table's tax names ("IVA", "IVA Crédito aplicado del 50%") start with
// the c_Impuesto description of the key.
bool NamesTax(const std::string& row_tax, const std::string& tax_name) {
    // An empty name is a prefix of every text, so it is turned away first.
    if (tax_name.empty() || row_tax.compare(0, tax_name.size(), tax_name) != 0) return false;
    // The name must end at a word boundary: "IVA" matches "IVA" and "IVA Crédito", not "IVAX".
    return row_tax.size() == tax_name.size() || row_tax[tax_name.size()] == ' ';
}

bool RowAllows(const CatalogRow& row, const Decimal& rate) {
    const auto value = Decimal::Parse(row.Get("valor"));
    if (!value) return false;
    if (row.Get("tipo") == "Rango") {
        const auto minimum = Decimal::Parse(row.Get("minimo"));
        return minimum && *minimum <= rate && rate <= *value;
    }
    return rate == *value;
}

}  // namespace

std::vector<xmlNode*> Children(const xmlNode* parent, const char* local_name) {
    return document::ChildElements(parent, kPagosNamespace, local_name);
}

xmlNode* Child(const xmlNode* parent, const char* local_name) {
    return document::ChildElement(parent, kPagosNamespace, local_name);
}

std::vector<xmlNode*> Nested(const xmlNode* parent, const char* wrapper, const char* local_name) {
    std::vector<xmlNode*> nested;
    for (const xmlNode* outer : Children(parent, wrapper)) {
        for (xmlNode* inner : Children(outer, local_name)) nested.push_back(inner);
    }
    return nested;
}

std::optional<Decimal> DecimalAttribute(const xmlNode* element, const char* name) {
    if (!document::HasAttribute(element, name)) return std::nullopt;
    return Decimal::Parse(document::AttributeOf(element, name));
}

std::optional<int> CurrencyDecimals(const RuleContext& context, const std::string& currency) {
    const CatalogRow* row = context.catalogs.Find("c_Moneda", currency, context.catalog_date);
    if (row == nullptr) return std::nullopt;
    const std::string& decimals = row->Get("decimales");
    // The digit check comes before std::stoi, which throws on text that is not a number.
    if (decimals.empty() || !std::all_of(decimals.begin(), decimals.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(decimals);
}

bool TaxKeyExists(const RuleContext& context, const std::string& tax) {
    return context.catalogs.Find("c_Impuesto", tax, context.catalog_date) != nullptr;
}

bool TasaOCuotaAllowed(const RuleContext& context, const std::string& tax,
                       const std::string& factor, const Decimal& rate, TaxUse use) {
    const std::string date = context.catalog_date;
    const CatalogRow* tax_row = context.catalogs.Find("c_Impuesto", tax, date);
    if (tax_row == nullptr) return false;
    const std::string& tax_name = tax_row->Get("texto");
    const char* use_column = use == TaxUse::Transfer ? "traslado" : "retencion";
    for (const CatalogRow& row : context.catalogs.Rows("c_TasaOCuota")) {
        if (!row.ValidOn(date) || row.Get(use_column) != "1" || row.Get("factor") != factor ||
            !NamesTax(row.Get("impuesto"), tax_name)) {
            continue;
        }
        // A row that does not fit the rate ends nothing, since a later row for the same tax and
        // factor may.
        if (RowAllows(row, rate)) return true;
    }
    return false;
}

Decimal InPaymentCurrency(const Decimal& amount, const Decimal& equivalence) {
    // Keeps the division below defined; otherwise 100 at an equivalence of 20 becomes 5.
    if (equivalence.IsZero()) return amount;
    return amount.DividedHalfUp(equivalence, 20);
}

Decimal EquivalenceOf(const xmlNode* related_document) {
    const auto equivalence = DecimalAttribute(related_document, "EquivalenciaDR");
    return equivalence && !equivalence->IsZero() ? *equivalence : Decimal::FromInteger(1);
}

// With two currency decimals, a sum of 10.126 accepts 10.13 (rounded) and 10.12 (truncated). A
// summary written as 10.5 is still compared at two places, so a sum of 10.504 matches it.
bool SummaryMatches(const Decimal& written, const Decimal& sum, int currency_decimals) {
    const int places = std::min(std::max(written.Scale(), currency_decimals), 6);
    return written == sum.RoundedHalfUp(places) || written == sum.Truncated(places);
}

}  // namespace cfdi33::validation::pagos20
