/*
 * Decides whether a tax rate is one the catalog allows, and words the expectation for a finding
 * when it is not. The tax code is first turned into its name, because the rate rows refer to taxes
 * by name. Each row must then pass on date, factor, direction, tax and value, and one passing row
 * is enough.
 */
#include "validation/cfdi40/Cfdi40TaxRates.h"

#include <optional>

namespace cfdi33::validation {

namespace {

// The rules name the tax as c_Impuesto's text ("IVA"); a row may qualify it
// ("IVA Crédito aplicado del 50%", the border region's 8%), which is still
// that tax.
bool NamesTax(const std::string& row_tax, const std::string& tax_name) {
    // The space added below keeps a name from matching a longer word that merely begins with it.
    if (tax_name.empty()) return false;
    return row_tax == tax_name || row_tax.rfind(tax_name + " ", 0) == 0;
}

// A range includes both ends, with valor as its maximum: from 0 to 0.35 it accepts 0.35. A row
// whose limits do not parse matches nothing.
bool RowMatches(const CatalogRow& row, const Decimal& rate) {
    const std::optional<Decimal> value = Decimal::Parse(row.Get("valor"));
    if (!value) return false;
    if (row.Get("tipo") == "Rango") {
        const std::optional<Decimal> minimum = Decimal::Parse(row.Get("minimo"));
        return minimum && *minimum <= rate && rate <= *value;
    }
    return rate == *value;
}

}  // namespace

bool IsCatalogTaxRate(const Catalogs& catalogs, const std::string& date,
                      const std::string& tax_code, const std::string& factor, const Decimal& rate,
                      TaxDirection direction) {
    const CatalogRow* tax = catalogs.Find("cfdi_40_impuestos", tax_code, date);
    if (tax == nullptr) return false;
    const std::string& tax_name = tax->Get("texto");
    const char* allowed = direction == TaxDirection::Transfer ? "traslado" : "retencion";
    for (const CatalogRow& row : catalogs.Rows("cfdi_40_reglas_tasa_cuota")) {
        if (row.ValidOn(date) && row.Get("factor") == factor && row.Get(allowed) == "1" &&
            NamesTax(row.Get("impuesto"), tax_name) && RowMatches(row, rate)) {
            return true;
        }
    }
    return false;
}

std::string TaxRateExpectation(const std::string& tax_code, const std::string& factor,
                               TaxDirection direction) {
    return "a c_TasaOCuota value for " + tax_code + " " + factor +
           (direction == TaxDirection::Transfer ? " (traslado)" : " (retencion)");
}

}  // namespace cfdi33::validation
