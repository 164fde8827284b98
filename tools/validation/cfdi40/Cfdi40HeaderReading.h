// What the header rules of CFDI 4.0 read over and over: the root's nodes in
// the document's namespace, catalog look-ups at the document's date, the
// currency's decimals, the kind of RFC and the complements that change a
// rule's meaning.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40HEADERREADING_H
#define CFDI33_TOOLS_VALIDATION_CFDI40HEADERREADING_H

#include "validation/checks/RuleContext.h"
#include "validation/values/Decimal.h"

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::validation {

inline constexpr const char* kCfdi40Namespace = "http://www.sat.gob.mx/cfd/4";
inline constexpr const char* kGenericNationalRfc = "XAXX010101000";

xmlNode* Cfdi40Child(const xmlNode* parent, const char* local_name);
std::vector<xmlNode*> Cfdi40Children(const xmlNode* parent, const char* local_name);

// The path of a child the document lacks, for findings about a missing node.
std::string MissingChildPath(const xmlNode* parent, const char* local_name);

// Whether `id` is a key of the table valid at the document's date.
bool InCatalog(const RuleContext& context, std::string_view table, std::string_view id);

// "a key of c_Moneda valid on 2024-01-10", what a catalog rule expects.
std::string CatalogKeyText(const RuleContext& context, const char* catalog);

// Decimals of Comprobante@Moneda from c_Moneda; nothing for a currency the
// catalog lacks (CFDI40113 reports it, and no decimal rule can be decided).
std::optional<int> CurrencyDecimals(const RuleContext& context);

// The attribute as an amount; nothing when absent or not a number (the
// schema reports those).
std::optional<Decimal> AmountOf(const xmlNode* element, const char* name);

// XAXX010101000 or XEXX010101000.
bool IsGenericRfc(std::string_view rfc);

enum class PersonType { Moral, Fisica, Unknown };
// Twelve characters: a company; thirteen: an individual.
PersonType PersonTypeOf(std::string_view rfc);
// Whether a c_RegimenFiscal or c_UsoCFDI row applies to the person type
// (its aplica_fisica / aplica_moral columns).
bool AppliesTo(const CatalogRow& row, PersonType type);

// A Comercio Exterior complement of any version.
bool HasForeignTradeComplement(const document::TaxDocument& document);

// The registry's entry for an RFC in the list of "inscritos no cancelados":
// null when the registry does not list it or lists it as not registered
// (EstatusRegistro 0). The registry must be there.
const TaxpayerEntry* ListedTaxpayer(const TaxpayerRegistry& registry, const std::string& rfc);

// "one of 01, 02, 03"
std::string OneOf(const std::vector<std::string>& values);

}  // namespace cfdi33::validation

#endif
