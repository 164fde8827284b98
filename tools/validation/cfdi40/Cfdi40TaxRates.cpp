#include "cfdi40/Cfdi40TaxRates.h"

#include <optional>
#include <string>

namespace cfdi33::validation {

namespace {

// The rules name the tax as c_Impuesto's text ("IVA"); a row may qualify it
// ("IVA Crédito aplicado del 50%", the border region's 8%), which is still
// that tax.
bool NamesTax(const std::string& row_tax, const std::string& tax_name) {
    if (tax_name.empty()) return false;
    return row_tax == tax_name || row_tax.rfind(tax_name + " ", 0) == 0;
}

bool RowMatches(const CatalogRow& row, const Decimal& rate) {
    const std::optional<Decimal> value = Decimal::Parse(row.Get("valor"));
    if (!value) return false;
    if (row.Get("tipo") == "Rango") {
        const std::optional<Decimal> minimum = Decimal::Parse(row.Get("minimo"));
        return minimum && *minimum <= rate && rate <= *value;
    }
    return rate == *value;
}

bool BeginsAfter(const CatalogRow& row, const std::string& date) {
    const std::string& from = row.Get("vigencia_desde");
    return !date.empty() && from.substr(0, 10) > date.substr(0, 10);
}

}  // namespace

bool IsCatalogTaxRate(const Catalogs& catalogs, const std::string& date,
                      const std::string& tax_code, const std::string& factor, const Decimal& rate,
                      TaxDirection direction) {
    const CatalogRow* tax = catalogs.Find("cfdi_40_impuestos", tax_code, date);
    if (tax == nullptr) return false;
    const std::string& tax_name = tax->Get("texto");
    const char* allowed = direction == TaxDirection::Transfer ? "traslado" : "retencion";
    const auto names_it = [&](const CatalogRow& row) {
        return row.Get("factor") == factor && row.Get(allowed) == "1" &&
               NamesTax(row.Get("impuesto"), tax_name);
    };
    bool some_row_in_force = false;
    for (const CatalogRow& row : catalogs.Rows("cfdi_40_reglas_tasa_cuota")) {
        if (!names_it(row) || !row.ValidOn(date)) continue;
        if (RowMatches(row, rate)) return true;
        some_row_in_force = true;
    }
    if (some_row_in_force) return false;
    // The catalog keeps only the latest version of a row: IEPS by Cuota is
    // there from 2026 with its raised bound, its earlier row gone. A tax and
    // factor with no row in force on the date is judged by the rows that
    // begin later, so the documents of the earlier years are not refused.
    for (const CatalogRow& row : catalogs.Rows("cfdi_40_reglas_tasa_cuota")) {
        if (names_it(row) && BeginsAfter(row, date) && RowMatches(row, rate)) return true;
    }
    return false;
}

std::string TaxRateExpectation(const std::string& tax_code, const std::string& factor,
                               TaxDirection direction) {
    return "a c_TasaOCuota value for " + tax_code + " " + factor +
           (direction == TaxDirection::Transfer ? " (traslado)" : " (retencion)");
}

}  // namespace cfdi33::validation
