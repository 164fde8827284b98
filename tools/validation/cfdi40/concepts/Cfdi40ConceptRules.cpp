// The Concepto node of CFDI 4.0 (CFDI40162 to CFDI40173, CFDI140226 to
// CFDI140228), and the entry of the family that walks every concept in
// document order before the comprobante's Impuestos.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptAmountLimits.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptFacts.h"
#include "validation/cfdi40/concepts/Cfdi40ProductDivisions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::validation {

namespace {

using document::AttributeOf;
using document::ChildElement;
using document::ChildElements;

// HasData, Find and InCatalog must all ask for this same table, since the first decides whether a
// key is looked up there or judged by its digits.
constexpr const char* kProducts = "cfdi_40_productos_servicios";

// The lambda takes unsigned char because std::isdigit is undefined for the negative values a plain
// char can hold in non-ASCII text.
bool IsEightDigits(const std::string& key) {
    return key.size() == 8 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The catalog writes its yes/no columns as 1/0 or as the authority's words;
// "Opcional" never requires anything.
bool CatalogSaysYes(const std::string& value) {
    return value == "1" || value == "Sí" || value == "Si" || value == "SI" || value == "SÍ";
}

// Works the other way round from CatalogSaysYes: any text counts as a demand for a complement,
// except the listed ways of writing none.
bool CatalogNamesComplement(const std::string& value) {
    return !value.empty() && value != "0" && value != "No" && value != "NO";
}

// Only element nodes count, so a parent holding nothing but whitespace text or an XML comment is
// empty. Null is accepted because HasSomeComplement passes on the result of ChildElement, which is
// null when the child is missing.
bool HasChildElement(const xmlNode* parent) {
    if (parent == nullptr) return false;
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

// A complement besides the stamp, in the document or the concept.
bool HasSomeComplement(const RuleContext& context, const xmlNode* concept) {
    if (HasChildElement(ChildElement(concept, kCfdi40Namespace, "ComplementoConcepto"))) {
        return true;
    }
    // The stamp is itself a child of a Complemento, so counting it would satisfy CFDI40163 for a
    // stamped invoice whatever its product asks for.
    for (const xmlNode* complement : context.document.Complements()) {
        for (const xmlNode* child = complement->children; child != nullptr; child = child->next) {
            if (child->type == XML_ELEMENT_NODE &&
                document::NamespaceOf(child) != document::kFiscalStampNamespace) {
                return true;
            }
        }
    }
    return false;
}

// Gathers the tax nodes themselves, in document order and across repeated groups. An empty
// Traslados adds nothing, so an empty result means no tax rather than no group. The pointers
// belong to the libxml2 tree and must not outlive it.
std::vector<const xmlNode*> ConceptTaxes(const xmlNode* concept, const char* group,
                                         const char* item) {
    std::vector<const xmlNode*> taxes;
    const xmlNode* impuestos = ChildElement(concept, kCfdi40Namespace, "Impuestos");
    for (const xmlNode* list : ChildElements(impuestos, kCfdi40Namespace, group)) {
        for (const xmlNode* tax : ChildElements(list, kCfdi40Namespace, item)) {
            taxes.push_back(tax);
        }
    }
    return taxes;
}

bool HasTax(const std::vector<const xmlNode*>& taxes, const std::string& code) {
    return std::any_of(taxes.begin(), taxes.end(),
                       [&](const xmlNode* tax) { return AttributeOf(tax, "Impuesto") == code; });
}

// Applies what the catalog row itself asks of the concept, once CheckProductKey has judged the
// key. Without catalog data both rules are noted as not checked, so their silence cannot be taken
// for a pass.
void CheckCatalogProductRules(RuleContext& context, const Cfdi40Facts& facts,
                              const xmlNode* concept) {
    const std::string key = AttributeOf(concept, "ClaveProdServ");
    if (!context.catalogs.HasData(kProducts)) {
        context.sink.NotChecked("CFDI40163",
                                "needs c_ClaveProdServ from a catalog database (--catalogs)");
        context.sink.NotChecked("CFDI40164",
                                "needs c_ClaveProdServ from a catalog database (--catalogs)");
        return;
    }
    const CatalogRow* row = context.catalogs.Find(kProducts, key, facts.catalog_date);
    if (row == nullptr) return;  // CFDI40162 reports the key
    if (CatalogNamesComplement(row->Get("complemento")) && !HasSomeComplement(context, concept)) {
        RefuseAt(context, "CFDI40163", concept, "ClaveProdServ",
                 "the complement " + row->Get("complemento"), key);
    }
    // Only a concept that breaks its taxes down (ObjetoImp 02) can carry them:
    // the other values declare there is nothing to break down.
    if (AttributeOf(concept, "ObjetoImp") != "02") return;
    const std::vector<const xmlNode*> transfers = ConceptTaxes(concept, "Traslados", "Traslado");
    // The two columns are judged apart, and withholdings do not count. When a row asks for both
    // taxes, a concept whose only Traslado is 003 gets one CFDI40164, for 002; with no Traslado at
    // all it gets two.
    if (CatalogSaysYes(row->Get("iva_trasladado")) && !HasTax(transfers, "002")) {
        RefuseAt(context, "CFDI40164", concept, "ClaveProdServ", "a Traslado of 002 (IVA)", key);
    }
    if (CatalogSaysYes(row->Get("ieps_trasladado")) && !HasTax(transfers, "003")) {
        RefuseAt(context, "CFDI40164", concept, "ClaveProdServ", "a Traslado of 003 (IEPS)", key);
    }
}

// Each comparison runs only when all the amounts it needs could be read, so one missing or
// malformed attribute does not set off further findings that depend on it.
void CheckAmounts(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept) {
    const auto unit_value = DecimalAttribute(concept, "ValorUnitario");
    // A ValorUnitario of 0 is refused under I, E and N, and passes under any other type.
    const bool priced_type = facts.type == "I" || facts.type == "E" || facts.type == "N";
    if (priced_type && unit_value && (unit_value->IsZero() || unit_value->IsNegative())) {
        RefuseAt(context, "CFDI40166", concept, "ValorUnitario", "greater than 0",
                 AttributeOf(concept, "ValorUnitario"));
    }
    const auto quantity = DecimalAttribute(concept, "Cantidad");
    const auto amount = DecimalAttribute(concept, "Importe");
    if (quantity && unit_value && amount) {
        // The limits depend on how Importe itself was written, since LimitDecimals takes the
        // precision from it. Importe has to fall within a range, not equal one exact product, so a
        // rounded amount can pass.
        const AmountLimits limits = ProductLimits(*quantity, *unit_value, LimitDecimals(*amount));
        if (!limits.Contains(*amount)) {
            RefuseAt(context, "CFDI40167", concept, "Importe", limits.Describe(),
                     AttributeOf(concept, "Importe"));
        }
    }
    const auto discount = DecimalAttribute(concept, "Descuento");
    if (discount && amount) {
        // Importe 100.25 with Descuento 10.125 is refused here, 3 decimals against 2, although the
        // discount is smaller. The next test is independent: Descuento 200.125 breaks both rules,
        // and one equal to the Importe breaks neither.
        if (discount->Scale() > amount->Scale()) {
            RefuseAt(context, "CFDI40168", concept, "Descuento",
                     "at most " + std::to_string(amount->Scale()) + " decimals",
                     AttributeOf(concept, "Descuento"));
        }
        if (*discount > *amount) {
            RefuseAt(context, "CFDI40169", concept, "Descuento",
                     "at most the Importe " + AttributeOf(concept, "Importe"),
                     AttributeOf(concept, "Descuento"));
        }
    }
}

void CheckTaxObject(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept) {
    // ObjetoImp decides which taxes the concept may carry. An unknown value ends the function,
    // because the tests below compare against known keys and CFDI40170 already covers it.
    const std::string object = AttributeOf(concept, "ObjetoImp");
    if (!InCatalog(context, facts, "cfdi_40_objetos_impuestos", object)) {
        RefuseAt(context, "CFDI40170", concept, "ObjetoImp",
                 CatalogExpectation("c_ObjetoImp", facts), object);
        return;
    }
    const xmlNode* impuestos = ChildElement(concept, kCfdi40Namespace, "Impuestos");
    if (object == "02" && impuestos == nullptr) {
        RefuseAt(context, "CFDI40171", concept, "ObjetoImp", "a child Impuestos", object);
    }
    // Key 02 demands the node, while 01, 03, 04 and 05 forbid it. For 06, 07 and 08 the tests
    // below look at the tax codes inside instead.
    if ((object == "01" || object == "03" || object == "04" || object == "05") &&
        impuestos != nullptr) {
        RefuseAt(context, "CFDI40172", concept, "ObjetoImp", "no child Impuestos", object);
    }
    const std::vector<const xmlNode*> transfers = ConceptTaxes(concept, "Traslados", "Traslado");
    const std::vector<const xmlNode*> withholdings =
        ConceptTaxes(concept, "Retenciones", "Retencion");
    const auto has_either = [&](const std::string& tax) {
        return HasTax(transfers, tax) || HasTax(withholdings, tax);
    };
    if ((object == "06" || object == "08") && (has_either("002") || has_either("003"))) {
        RefuseAt(context, "CFDI140226", concept, "ObjetoImp",
                 "no Traslado or Retencion of 002 or 003", object);
    }
    // Key 07 combines a ban and a demand. A Traslado of 003 alone passes; adding a Retencion of
    // 002 fails, and so does a Retencion of 003 with no Traslado of 003. A concept without
    // Impuestos fails too, having no such Traslado.
    if (object == "07" && (has_either("002") || !HasTax(transfers, "003"))) {
        RefuseAt(context, "CFDI140227", concept, "ObjetoImp",
                 "a Traslado of 003 and no Traslado or Retencion of 002", object);
    }
}

// Judges an Impuestos that is present, whatever ObjetoImp says; whether it may be present is for
// CheckTaxObject. One that holds only an empty Traslados is refused, because ConceptTaxes counts
// taxes and not their groups.
void CheckTaxNodePresence(RuleContext& context, const xmlNode* concept) {
    const xmlNode* impuestos = ChildElement(concept, kCfdi40Namespace, "Impuestos");
    if (impuestos == nullptr) return;
    if (ConceptTaxes(concept, "Traslados", "Traslado").empty() &&
        ConceptTaxes(concept, "Retenciones", "Retencion").empty()) {
        RefuseAt(context, "CFDI40173", impuestos, "", "a Traslado or a Retencion", "");
    }
}

// The keys of fuels, which the hydrocarbons concept complement must
// accompany on every concept that carries them.
bool IsFuelKey(const std::string& key) {
    return key == "15101505" || key == "15101514" || key == "15101515";
}

// Looks for a fragment of the namespace in lower case, so neither letter case nor a version in the
// namespace matters. The namespace is held in a local string because std::transform overwrites it.
bool HasHydrocarbonsComplement(const xmlNode* concept) {
    const xmlNode* complements = ChildElement(concept, kCfdi40Namespace, "ComplementoConcepto");
    if (complements == nullptr) return false;
    for (const xmlNode* child = complements->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        std::string ns = document::NamespaceOf(child);
        std::transform(ns.begin(), ns.end(), ns.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ns.find("hidro") != std::string::npos) return true;
    }
    return false;
}

// The rule came with the matrix of 2026-03-25: a fuel invoice issued before
// it carries no complement and was stamped without one.
constexpr std::string_view kFuelComplementFrom = "2026-03-25";

void CheckFuelComplement(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept) {
    // Dates written year first with fixed widths sort as text in calendar order: 2026-03-24
    // returns here and 2026-03-25 goes on. The cut to 10 characters leaves just the date to
    // compare.
    if (std::string_view(facts.catalog_date).substr(0, 10) < kFuelComplementFrom) return;
    const std::string key = AttributeOf(concept, "ClaveProdServ");
    if ((facts.type == "I" || facts.type == "E") && IsFuelKey(key) &&
        !HasHydrocarbonsComplement(concept)) {
        RefuseAt(context, "CFDI140228", concept, "ClaveProdServ",
                 "the hydrocarbons and petroleum products concept complement", key);
    }
}

// No check stops the next, so one concept can gather several findings. CheckProductKey has to
// accompany CheckCatalogProductRules, which returns silently for a key the catalog lacks; without
// the first, an unknown key would go unreported.
void CheckConcept(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept) {
    CheckProductKey(context, facts, concept, "CFDI40162");
    CheckCatalogProductRules(context, facts, concept);
    const std::string unit = AttributeOf(concept, "ClaveUnidad");
    if (!InCatalog(context, facts, "cfdi_40_claves_unidades", unit)) {
        RefuseAt(context, "CFDI40165", concept, "ClaveUnidad",
                 CatalogExpectation("c_ClaveUnidad", facts), unit);
    }
    CheckAmounts(context, facts, concept);
    CheckTaxObject(context, facts, concept);
    CheckTaxNodePresence(context, concept);
    CheckConceptTaxes(context, facts, concept);
    CheckConceptThirdParty(context, facts, concept);
    CheckCustomsEntries(context, facts, concept, "CFDI40194", "CFDI40195");
    CheckConceptParts(context, facts, concept);
    CheckFuelComplement(context, facts, concept);
}

}  // namespace

// Judges the key as strictly as the available data allows and reports under the caller's code.
// With catalog data the key must be valid on the facts' date; without it, the key needs 8 digits
// and then a listed division. The digits are tested first because the division test reads little
// more than the first two characters: 99010101 has its 8 digits but fails on division 99, while
// 5021 is already refused for its length.
void CheckProductKey(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* element,
                     const char* code) {
    const std::string key = AttributeOf(element, "ClaveProdServ");
    if (context.catalogs.HasData(kProducts)) {
        if (!InCatalog(context, facts, kProducts, key)) {
            RefuseAt(context, code, element, "ClaveProdServ",
                     CatalogExpectation("c_ClaveProdServ", facts), key);
        }
    } else if (!IsEightDigits(key)) {
        RefuseAt(context, code, element, "ClaveProdServ", "8 digits (c_ClaveProdServ)", key);
    } else if (!InPublishedProductDivision(key)) {
        RefuseAt(context, code, element, "ClaveProdServ", PublishedProductDivisionsText(), key);
    }
}

// The facts are read once and shared, so all concepts are judged on the same date and parties.
// CheckDocumentTaxes comes last and runs even when there is no Concepto.
void CheckCfdi40Concepts(RuleContext& context) {
    const Cfdi40Facts facts = ReadCfdi40Facts(context);
    const xmlNode* concepts = ChildElement(facts.root, kCfdi40Namespace, "Conceptos");
    const std::vector<xmlNode*> each = ChildElements(concepts, kCfdi40Namespace, "Concepto");
    // Without the product catalog the validator notes, once, that keys are
    // checked by their pattern and division only.
    for (const xmlNode* concept : each) CheckConcept(context, facts, concept);
    CheckDocumentTaxes(context, facts);
}

// States how far each of these codes is covered and what limits the check. A change to a check
// above that alters what it needs or accepts has to be reflected in its row.
std::vector<RuleRecord> Cfdi40ConceptRecords() {
    return {
        {"CFDI40162", Coverage::NeedsCatalog,
         "by the 8-digit pattern and the filling guide's divisions without a catalog database"},
        {"CFDI40163", Coverage::NeedsCatalog,
         "needs c_ClaveProdServ from a catalog database; the complement the catalog names is "
         "not matched by name: any complement besides the stamp satisfies it"},
        {"CFDI40164", Coverage::NeedsCatalog,
         "needs c_ClaveProdServ from a catalog database; IVA and IEPS transfers asked of "
         "concepts with ObjetoImp 02"},
        {"CFDI40165", Coverage::Checked, ""},
        {"CFDI40166", Coverage::Checked, ""},
        {"CFDI40167", Coverage::Checked, "limits to the decimals written in Importe, at most 6"},
        {"CFDI40168", Coverage::Checked, ""},
        {"CFDI40169", Coverage::Checked, ""},
        {"CFDI40170", Coverage::Checked, ""},
        {"CFDI40171", Coverage::Checked, ""},
        {"CFDI40172", Coverage::Checked, ""},
        {"CFDI40173", Coverage::Checked, ""},
        {"CFDI140226", Coverage::Checked, ""},
        {"CFDI140227", Coverage::Checked, ""},
        {"CFDI140228", Coverage::Checked,
         "from 2026-03-25, the matrix that added it; the complement is recognised by its "
         "namespace naming hydrocarbons"},
    };
}

// Joins the records of the other rule files to this one's. The family has a single check function
// because those files' checks are reached through CheckCfdi40Concepts. The braced list compiles
// only while its functions share one signature, and a further record function must be added to it
// for its codes to be listed.
RuleFamily Cfdi40ConceptsFamily() {
    RuleFamily family{CheckCfdi40Concepts, Cfdi40ConceptRecords()};
    for (auto part : {Cfdi40ConceptTaxRecords, Cfdi40ConceptThirdPartyRecords,
                      Cfdi40ConceptCustomsRecords, Cfdi40DocumentTaxesRecords}) {
        const std::vector<RuleRecord> records = part();
        family.records.insert(family.records.end(), records.begin(), records.end());
    }
    return family;
}

}  // namespace cfdi33::validation
