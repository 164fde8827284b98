// Concepto/ACuentaTerceros (CFDI40187 to CFDI40193, CFDI140223). The
// generic RFC of intermediation platforms for foreign sellers has fixed
// values and is checked offline; any other third party is checked against
// the caller's registry, which stands for the lists of registered RFCs and
// l_LCO alike.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"

#include <string>

namespace cfdi33::validation {

namespace {

using document::AttributeOf;
using document::ChildElement;

constexpr const char* kForeignSellersRfc = "EXT990101NI1";
// Adjacent literals join into one string, so the space that ends the first line is part of the
// name. The comparison is byte for byte and libxml2 hands out UTF-8, so the accented letters must
// stay UTF-8 in this source.
constexpr const char* kForeignSellersName =
    "EXPEDICIÓN DE CFDI POR RESIDENTES EN MÉXICO QUE PRESTAN SERVICIOS DE INTERMEDIACIÓN "
    "ENTRE TERCEROS A OFERENTES DE BIENES Y SERVICIOS RESIDENTES EN EL EXTRANJERO";
constexpr const char* kNoRegistry = "needs the registry of RFCs (--registry)";

// Compares against fixed values and the document's own LugarExpedicion, so it never consults the
// registry. The three tests are independent and can all report on the same node.
void CheckForeignSellers(RuleContext& context, const Cfdi40Facts& facts,
                         const xmlNode* third_party) {
    const std::string name = AttributeOf(third_party, "NombreACuentaTerceros");
    if (name != kForeignSellersName) {
        RefuseAt(context, "CFDI40189", third_party, "NombreACuentaTerceros", kForeignSellersName,
                 name);
    }
    const std::string postal_code = AttributeOf(third_party, "DomicilioFiscalACuentaTerceros");
    if (postal_code != facts.place_of_issue) {
        RefuseAt(context, "CFDI40193", third_party, "DomicilioFiscalACuentaTerceros",
                 "the LugarExpedicion " + facts.place_of_issue, postal_code);
    }
    // This is narrower than the catalog test the caller makes afterwards: a valid regime other
    // than 616 breaks only CFDI140223, while one outside the catalog breaks CFDI40191 as well.
    const std::string regime = AttributeOf(third_party, "RegimenFiscalACuentaTerceros");
    if (regime != "616") {
        RefuseAt(context, "CFDI140223", third_party, "RegimenFiscalACuentaTerceros", "616", regime);
    }
}

// Has three outcomes: without a registry nothing is judged, an unlisted RFC is refused outright,
// and a listed one has its name and postal code compared with the entry.
void CheckRegisteredThirdParty(RuleContext& context, const xmlNode* third_party,
                               const std::string& rfc) {
    if (context.registry == nullptr) {
        // These are the codes the rest of this function can raise. A rule added below needs its
        // code here too, or a run without a registry would not mention it.
        for (const char* code : {"CFDI40187", "CFDI40189", "CFDI40190", "CFDI40192", "CFDI40193"}) {
            context.sink.NotChecked(code, kNoRegistry);
        }
        return;
    }
    const TaxpayerEntry* entry = context.registry->Find(rfc);
    if (entry == nullptr) {
        // Not registered: it is in neither list, and neither its name nor its
        // fiscal address can be found there.
        RefuseAt(context, "CFDI40187", third_party, "RfcACuentaTerceros",
                 "an RFC of the l_LCO list", rfc);
        RefuseAt(context, "CFDI40189", third_party, "NombreACuentaTerceros",
                 "the name of a registered RFC", AttributeOf(third_party, "NombreACuentaTerceros"));
        // CFDI40190 and CFDI40193 are not raised for an unlisted RFC, because they compare against
        // an entry's values and there is no entry.
        RefuseAt(context, "CFDI40192", third_party, "DomicilioFiscalACuentaTerceros",
                 "the fiscal address of a registered RFC",
                 AttributeOf(third_party, "DomicilioFiscalACuentaTerceros"));
        return;
    }
    const std::string name = AttributeOf(third_party, "NombreACuentaTerceros");
    // A name missing from the entry is a gap in the registry and not an error in the document, so
    // it is noted as not checked. A name that is there must match exactly: "TIENDA UNO" and
    // "Tienda Uno" differ.
    if (!entry->name) {
        context.sink.NotChecked("CFDI40190", "the registry's entry has no name");
    } else if (*entry->name != name) {
        RefuseAt(context, "CFDI40190", third_party, "NombreACuentaTerceros", *entry->name, name);
    }
    const std::string postal_code = AttributeOf(third_party, "DomicilioFiscalACuentaTerceros");
    // Handled like the name. Postal codes are compared as text, so 01000 and 1000 do not match.
    if (!entry->postal_code) {
        context.sink.NotChecked("CFDI40193", "the registry's entry has no postal code");
    } else if (*entry->postal_code != postal_code) {
        RefuseAt(context, "CFDI40193", third_party, "DomicilioFiscalACuentaTerceros",
                 *entry->postal_code, postal_code);
    }
}

}  // namespace

// The node is optional, and a concept without it is left alone. The RFC picks one of two ways to
// check the name and address; the tests after that choice apply to both kinds of third party.
void CheckConceptThirdParty(RuleContext& context, const Cfdi40Facts& facts,
                            const xmlNode* concept) {
    const xmlNode* third_party = ChildElement(concept, kCfdi40Namespace, "ACuentaTerceros");
    if (third_party == nullptr) return;
    const std::string rfc = AttributeOf(third_party, "RfcACuentaTerceros");
    if (rfc == kForeignSellersRfc) {
        CheckForeignSellers(context, facts, third_party);
    } else {
        CheckRegisteredThirdParty(context, third_party, rfc);
    }
    // One finding covers both cases, even when issuer and receiver share the same RFC.
    if (rfc == facts.issuer_rfc || rfc == facts.receiver_rfc) {
        RefuseAt(context, "CFDI40188", third_party, "RfcACuentaTerceros",
                 "an RFC other than the issuer's and the receiver's", rfc);
    }
    const std::string regime = AttributeOf(third_party, "RegimenFiscalACuentaTerceros");
    if (!InCatalog(context, facts, "cfdi_40_regimenes_fiscales", regime)) {
        RefuseAt(context, "CFDI40191", third_party, "RegimenFiscalACuentaTerceros",
                 CatalogExpectation("c_RegimenFiscal", facts), regime);
    }
}

// NeedsRegistry is given even to codes that are partly decided offline, and the note then says for
// which RFC.
std::vector<RuleRecord> Cfdi40ConceptThirdPartyRecords() {
    return {
        {"CFDI40187", Coverage::NeedsRegistry, "l_LCO: an RFC the registry lists"},
        {"CFDI40188", Coverage::Checked, ""},
        {"CFDI40189", Coverage::NeedsRegistry,
         "offline for EXT990101NI1 (its fixed name); other RFCs must be in the registry"},
        {"CFDI40190", Coverage::NeedsRegistry, "needs the registry entry's name"},
        {"CFDI40191", Coverage::Checked, ""},
        {"CFDI40192", Coverage::NeedsRegistry, "the RFC must be in the registry"},
        {"CFDI40193", Coverage::NeedsRegistry,
         "offline for EXT990101NI1 (equal to LugarExpedicion); otherwise needs the registry "
         "entry's postal code"},
        {"CFDI140223", Coverage::Checked, ""},
    };
}

}  // namespace cfdi33::validation
