// Emisor: its name as the registry of RFCs has it, its regime for its kind
// of person, and the acquirer's operation number.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/Cfdi40HeaderReading.h"
#include "validation/findings/NodePath.h"

namespace cfdi33::validation {
namespace {

using document::AttributeOf;

// Decides CFDI40138 and CFDI40139 together and ends in one of four ways. Without a registry, or
// with an entry that has no name, both codes are noted as not checked. An RFC that is not listed
// draws 138 alone, since there is no name to compare with, and a differing name draws 139 alone.
void CheckRegisteredName(RuleContext& context, const xmlNode* issuer) {
    const std::string rfc = AttributeOf(issuer, "Rfc");
    const std::string name = AttributeOf(issuer, "Nombre");
    if (context.registry == nullptr) {
        const std::string reason = "needs the registry of RFCs (--registry)";
        context.sink.NotChecked("CFDI40138", reason);
        context.sink.NotChecked("CFDI40139", reason);
        return;
    }
    // ListedTaxpayer takes the registry by reference, so the null test above has to come first. An
    // entry whose estatus_registro is 0 comes back as null too and gets the same 138 as an RFC the
    // registry lacks.
    const TaxpayerEntry* entry = ListedTaxpayer(*context.registry, rfc);
    if (entry == nullptr) {
        context.sink.Refuse("CFDI40138", NodePath(issuer), "Nombre",
                            "the name of " + rfc + " in the list of RFCs not cancelled", name);
        return;
    }
    // Must stay ahead of the comparison, which dereferences the name. The RFC is listed here, but
    // nothing can be said about Nombre.
    if (!entry->name) {
        const std::string reason = "the registry's entry for " + rfc + " has no name";
        context.sink.NotChecked("CFDI40138", reason);
        context.sink.NotChecked("CFDI40139", reason);
        return;
    }
    // The match is exact: letter case, accents and spaces count, so "Acme" against a registered
    // "ACME" is refused. The registered name goes into the finding as the expected value.
    if (name != *entry->name) {
        context.sink.Refuse("CFDI40139", NodePath(issuer), "Nombre", *entry->name, name);
    }
}

// The regime is looked up first, because its catalog row tells which kind of person it applies to.
// A regime without a row valid at the document's date therefore gets 140 and never 141.
void CheckRegime(RuleContext& context, const xmlNode* issuer) {
    const std::string regime = AttributeOf(issuer, "RegimenFiscal");
    const CatalogRow* row =
        context.catalogs.Find("cfdi_40_regimenes_fiscales", regime, context.catalog_date);
    if (row == nullptr) {
        context.sink.Refuse("CFDI40140", NodePath(issuer), "RegimenFiscal",
                            CatalogKeyText(context, "c_RegimenFiscal"), regime);
        return;
    }
    // AppliesTo accepts every regime for PersonType::Unknown, so an RFC of unexpected length draws
    // no 141 here. That is also why the message below needs just two texts: a refusal implies
    // Moral or Fisica.
    const PersonType type = PersonTypeOf(AttributeOf(issuer, "Rfc"));
    if (!AppliesTo(*row, type)) {
        context.sink.Refuse("CFDI40141", NodePath(issuer), "RegimenFiscal",
                            type == PersonType::Moral ? "a regime for a persona moral"
                                                      : "a regime for a persona f\xc3\xadsica",
                            regime);
    }
}

}  // namespace

void CheckCfdi40Emisor(RuleContext& context) {
    const xmlNode* issuer = Cfdi40Child(context.document.Root(), "Emisor");
    if (issuer == nullptr) return;  // the schema's finding
    CheckRegisteredName(context, issuer);
    CheckRegime(context, issuer);
    // The mere presence of the attribute leads to the note; its value is not read. Without the
    // attribute, 142 leaves no trace in the sink.
    if (document::HasAttribute(issuer, "FacAtrAdquirente")) {
        context.sink.NotChecked("CFDI40142",
                                "needs the authority's service that validates the acquirer's "
                                "operation number");
    }
}

RuleFamily Cfdi40EmisorFamily() {
    constexpr const char* kRegistry =
        "the registry of RFCs with the entry's Nombre column; not checked without";
    return {CheckCfdi40Emisor,
            {
                {"CFDI40138", Coverage::NeedsRegistry, kRegistry},
                {"CFDI40139", Coverage::NeedsRegistry, kRegistry},
                {"CFDI40140", Coverage::Checked, ""},
                {"CFDI40141", Coverage::Checked, ""},
                {"CFDI40142", Coverage::NotOffline,
                 "needs the authority's service that validates the acquirer's operation number"},
            }};
}

}  // namespace cfdi33::validation
