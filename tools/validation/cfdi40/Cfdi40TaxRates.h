// c_TasaOCuota as the matrix reads it: the rows of cfdi_40_reglas_tasa_cuota
// for a tax (by c_Impuesto's name) and factor, each a fixed value or a range,
// allowed for transfers, withholdings or both.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40TAXRATES_H
#define CFDI33_TOOLS_VALIDATION_CFDI40TAXRATES_H

#include "validation/catalogs/Catalogs.h"
#include "validation/values/Decimal.h"

#include <string>

namespace cfdi33::validation {

enum class TaxDirection { Transfer, Withholding };

// Whether `rate` is a fixed value of, or within a range of, a row valid on
// `date` for the tax `tax_code` ("002") with this factor ("Tasa") and
// allowed in this direction.
bool IsCatalogTaxRate(const Catalogs& catalogs, const std::string& date,
                      const std::string& tax_code, const std::string& factor, const Decimal& rate,
                      TaxDirection direction);

// The rule's expected text: "a c_TasaOCuota value for 002 Tasa (traslado)".
std::string TaxRateExpectation(const std::string& tax_code, const std::string& factor,
                               TaxDirection direction);

}  // namespace cfdi33::validation

#endif
