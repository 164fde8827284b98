/*
 * Reads once from the document's root, issuer, receiver and complements what the concept checks
 * share, and gives them small helpers for reading decimals, looking up keys and reporting.
 * ReadCfdi40Facts has to run before those checks, which receive its result as a constant. The
 * helpers look keys up by the date stored in the facts, so a document is judged on a single date
 * throughout.
 */
#include "validation/cfdi40/concepts/Cfdi40ConceptFacts.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <cstdlib>
#include <ctime>

namespace cfdi33::validation {

namespace {

// Only the beginning is compared, so the namespace of any version of the complement is accepted.
bool IsForeignTradeNamespace(const std::string& ns) {
    return ns.rfind("http://www.sat.gob.mx/ComercioExterior", 0) == 0;
}

bool HasForeignTrade(const RuleContext& context) {
    for (const xmlNode* complement : context.document.Complements()) {
        for (const xmlNode* child = complement->children; child != nullptr; child = child->next) {
            // Children include text nodes such as the whitespace between elements, which must be
            // skipped.
            if (child->type == XML_ELEMENT_NODE &&
                IsForeignTradeNamespace(document::NamespaceOf(child))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Cfdi40Facts ReadCfdi40Facts(const RuleContext& context) {
    Cfdi40Facts facts;
    const xmlNode* root = context.document.Root();
    facts.root = root;
    facts.type = document::AttributeOf(root, "TipoDeComprobante");
    facts.catalog_date = context.catalog_date;
    const std::string currency = document::AttributeOf(root, "Moneda");
    if (const CatalogRow* row =
            context.catalogs.Find("cfdi_40_monedas", currency, facts.catalog_date)) {
        const std::string& decimals = row->Get("decimales");
        // An unknown currency, or a row without decimals, leaves the field at its initial value.
        if (!decimals.empty()) facts.currency_decimals = std::atoi(decimals.c_str());
    }
    const xmlNode* issuer = document::ChildElement(root, kCfdi40Namespace, "Emisor");
    const xmlNode* receiver = document::ChildElement(root, kCfdi40Namespace, "Receptor");
    facts.issuer_rfc = document::AttributeOf(issuer, "Rfc");
    facts.issuer_regime = document::AttributeOf(issuer, "RegimenFiscal");
    facts.receiver_rfc = document::AttributeOf(receiver, "Rfc");
    facts.place_of_issue = document::AttributeOf(root, "LugarExpedicion");
    facts.has_foreign_trade = HasForeignTrade(context);
    return facts;
}

// An absent attribute and one that is not a number both give nullopt, so callers test the value
// before using it.
std::optional<Decimal> DecimalAttribute(const xmlNode* element, const char* name) {
    if (!document::HasAttribute(element, name)) return std::nullopt;
    return Decimal::Parse(document::AttributeOf(element, name));
}

bool InCatalog(const RuleContext& context, const Cfdi40Facts& facts, std::string_view table,
               const std::string& id) {
    return context.catalogs.Find(table, id, facts.catalog_date) != nullptr;
}

std::string CatalogExpectation(std::string_view catalog, const Cfdi40Facts& facts) {
    return "a key of " + std::string(catalog) + " valid on " + facts.catalog_date;
}

void RefuseAt(RuleContext& context, std::string_view code, const xmlNode* element,
              const char* attribute, std::string expected, std::string found) {
    context.sink.Refuse(code, NodePath(element), attribute, std::move(expected), std::move(found));
}

}  // namespace cfdi33::validation
