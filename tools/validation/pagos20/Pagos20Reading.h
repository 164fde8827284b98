// What the Pagos 2.0 rules share: the complement's namespace, amounts read
// as exact decimals, and the catalog look-ups at the document's date.
#ifndef CFDI33_TOOLS_VALIDATION_PAGOS20READING_H
#define CFDI33_TOOLS_VALIDATION_PAGOS20READING_H

#include "validation/checks/RuleContext.h"
#include "validation/values/Decimal.h"

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <vector>

namespace cfdi33::validation::pagos20 {

inline constexpr const char* kPagosNamespace = "http://www.sat.gob.mx/Pagos20";
inline constexpr const char* kCfdiNamespace = "http://www.sat.gob.mx/cfd/4";

// The children of `parent` in the complement's namespace.
std::vector<xmlNode*> Children(const xmlNode* parent, const char* local_name);
xmlNode* Child(const xmlNode* parent, const char* local_name);
// The grandchildren through a wrapper: ("ImpuestosDR", "TrasladosDR", "TrasladoDR").
std::vector<xmlNode*> Nested(const xmlNode* parent, const char* wrapper, const char* local_name);

// The attribute as an exact amount; nothing when absent or not a decimal
// (the schema has refused that already).
std::optional<Decimal> DecimalAttribute(const xmlNode* element, const char* name);

// c_Moneda "decimales" of the currency; nothing for a currency the catalog
// does not hold on that date.
std::optional<int> CurrencyDecimals(const RuleContext& context, const std::string& currency);

// Whether a c_TasaOCuota row in force allows `rate` for the tax key ("002")
// and factor, as a transfer or as a retention: a fixed row by equal value,
// a range row from its minimum to its value.
enum class TaxUse { Transfer, Retention };
bool TasaOCuotaAllowed(const RuleContext& context, const std::string& tax,
                       const std::string& factor, const Decimal& rate, TaxUse use);

// The key of c_Impuesto is in force.
bool TaxKeyExists(const RuleContext& context, const std::string& tax);

// The amount in the payment's currency, with enough places that summing
// several stays exact to well below any currency's unit.
Decimal InPaymentCurrency(const Decimal& amount, const Decimal& equivalence);
// EquivalenciaDR of a related document; 1 when absent.
Decimal EquivalenceOf(const xmlNode* related_document);

// A summary's value as written against the unrounded sum: the sum taken to
// the summary's own decimals (at least the currency's, at most 6) either
// rounded half up or truncated, since the authority names no rounding mode.
bool SummaryMatches(const Decimal& written, const Decimal& sum, int currency_decimals);

}  // namespace cfdi33::validation::pagos20

#endif
