// What the concept and tax rules of CFDI 4.0 read from the whole document,
// read once: the comprobante's type, currency decimals and parties, the date
// catalog rows are taken at, and small readers shared by the rule files.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40CONCEPTFACTS_H
#define CFDI33_TOOLS_VALIDATION_CFDI40CONCEPTFACTS_H

#include "validation/checks/RuleContext.h"
#include "validation/values/Decimal.h"

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::validation {

inline constexpr const char* kCfdi40Namespace = "http://www.sat.gob.mx/cfd/4";

struct Cfdi40Facts {
    const xmlNode* root = nullptr;
    std::string type;  // TipoDeComprobante
    // The date catalog rows must be valid on: Fecha's date, or the stamping
    // day when Fecha is unreadable.
    std::string catalog_date;
    // c_Moneda's decimals for Moneda; none when Moneda is not in the catalog
    // (its own rule reports that), so no rule guesses a currency.
    std::optional<int> currency_decimals;
    std::string issuer_rfc;
    std::string issuer_regime;
    std::string receiver_rfc;
    std::string place_of_issue;  // LugarExpedicion
    // The Comercio Exterior complement, in any of its versions.
    bool has_foreign_trade = false;
};

Cfdi40Facts ReadCfdi40Facts(const RuleContext& context);

// The attribute as an exact amount; none when absent or not a number (the
// schema reports a malformed one).
std::optional<Decimal> DecimalAttribute(const xmlNode* element, const char* name);

// Whether `id` is a key of the table valid on the facts' date.
bool InCatalog(const RuleContext& context, const Cfdi40Facts& facts, std::string_view table,
               const std::string& id);

// The rule's expected text for a catalog key.
std::string CatalogExpectation(std::string_view catalog, const Cfdi40Facts& facts);

// A refusal of the element's attribute, at the element's path.
void RefuseAt(RuleContext& context, std::string_view code, const xmlNode* element,
              const char* attribute, std::string expected, std::string found);

}  // namespace cfdi33::validation

#endif
