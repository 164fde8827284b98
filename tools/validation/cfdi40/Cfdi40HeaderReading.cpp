/*
 * Gives the header rules their shared view of the document, the catalogs and the registry. Rules
 * fetch nodes in the CFDI 4.0 namespace, look up keys at the context's catalog date, and build the
 * expected-value texts of their findings here. Nothing in this code reports to the sink: an
 * undecidable question comes back as null, an empty optional or a permissive answer, and the
 * calling rule chooses what to make of it.
 */
#include "validation/cfdi40/Cfdi40HeaderReading.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <cstring>

namespace cfdi33::validation {

xmlNode* Cfdi40Child(const xmlNode* parent, const char* local_name) {
    return document::ChildElement(parent, kCfdi40Namespace, local_name);
}

std::vector<xmlNode*> Cfdi40Children(const xmlNode* parent, const char* local_name) {
    return document::ChildElements(parent, kCfdi40Namespace, local_name);
}

// The prefix is written as cfdi whatever prefix the document binds to the namespace.
std::string MissingChildPath(const xmlNode* parent, const char* local_name) {
    return NodePath(parent) + "/cfdi:" + local_name;
}

bool InCatalog(const RuleContext& context, std::string_view table, std::string_view id) {
    return context.catalogs.Find(table, id, context.catalog_date) != nullptr;
}

// With an empty catalog date the text ends after the catalog's name, so no finding shows "valid
// on" without a date.
std::string CatalogKeyText(const RuleContext& context, const char* catalog) {
    std::string text = std::string("a key of ") + catalog;
    if (!context.catalog_date.empty()) text += " valid on " + context.catalog_date;
    return text;
}

std::optional<int> CurrencyDecimals(const RuleContext& context) {
    const std::string currency = document::AttributeOf(context.document.Root(), "Moneda");
    const CatalogRow* row =
        context.catalogs.Find("cfdi_40_monedas", currency, context.catalog_date);
    if (row == nullptr) return std::nullopt;
    const std::string& decimals = row->Get("decimales");
    // One or two digits are required before the conversion, so std::stoi cannot throw: "2" gives
    // 2, while an empty or non-numeric column gives nothing, as an unknown currency does.
    if (decimals.empty() || decimals.size() > 2 ||
        decimals.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(decimals);
}

std::optional<Decimal> AmountOf(const xmlNode* element, const char* name) {
    // Tells an absent attribute apart from an empty one, which goes on to Decimal::Parse.
    if (!document::HasAttribute(element, name)) return std::nullopt;
    return Decimal::Parse(document::AttributeOf(element, name));
}

bool IsGenericRfc(std::string_view rfc) {
    return rfc == kGenericNationalRfc || rfc == document::kForeignReceiverRfc;
}

PersonType PersonTypeOf(std::string_view rfc) {
    if (rfc.size() == 12) return PersonType::Moral;
    if (rfc.size() == 13) return PersonType::Fisica;
    return PersonType::Unknown;
}

bool AppliesTo(const CatalogRow& row, PersonType type) {
    switch (type) {
        case PersonType::Moral: return row.Get("aplica_moral") == "1";
        case PersonType::Fisica: return row.Get("aplica_fisica") == "1";
        // An RFC whose kind cannot be told gets the benefit of the doubt, so callers report no
        // mismatch between regime and person for it.
        case PersonType::Unknown: return true;
    }
    return true;
}

// Looks at the direct children of each complement node and stops at the first match; an element
// nested deeper is not found.
bool HasForeignTradeComplement(const document::TaxDocument& document) {
    for (const xmlNode* complement : document.Complements()) {
        for (const xmlNode* child = complement->children; child != nullptr; child = child->next) {
            // libxml2 keeps whitespace and comments as sibling nodes, so these are passed over
            // before the name and namespace are read.
            if (child->type != XML_ELEMENT_NODE) continue;
            // ComercioExterior11, ComercioExterior20, ...: the element name is
            // the same in every version.
            const std::string ns = document::NamespaceOf(child);
            // The name must match whole, but the namespace only has to start with the given text,
            // so one ending in ComercioExterior20 matches as well as one ending in
            // ComercioExterior11.
            if (std::strcmp(reinterpret_cast<const char*>(child->name), "ComercioExterior") == 0 &&
                ns.rfind("http://www.sat.gob.mx/ComercioExterior", 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

const TaxpayerEntry* ListedTaxpayer(const TaxpayerRegistry& registry, const std::string& rfc) {
    const TaxpayerEntry* entry = registry.Find(rfc);
    // The null test guards the read of estatus_registro, and the conditional covers the whole
    // "and" expression.
    return entry != nullptr && entry->estatus_registro != 0 ? entry : nullptr;
}

// Joins the values in the order given, without sorting or removing duplicates.
std::string OneOf(const std::vector<std::string>& values) {
    std::string text = "one of ";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += values[i];
    }
    return text;
}

}  // namespace cfdi33::validation
