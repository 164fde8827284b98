// Receptor: what the registry of RFCs says of it, the generic RFCs of the
// general public and of foreigners, the fiscal residence and tax id of a
// foreigner, its regime and the use it gives the invoice.
#include "document/XmlTreeReading.h"
#include "validation/catalogs/PostalCodeStates.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/Cfdi40HeaderReading.h"
#include "validation/findings/NodePath.h"

#include <algorithm>
#include <regex>

namespace cfdi33::validation {
namespace {

using document::AttributeOf;
using document::HasAttribute;
using document::kForeignReceiverRfc;

// Reports one reason under each code separately, so a group that hangs on the same missing data
// still leaves an entry for every code in it.
void NotCheckedAll(RuleContext& context, std::initializer_list<const char*> codes,
                   const std::string& reason) {
    for (const char* code : codes) context.sink.NotChecked(code, reason);
}

// CFDI40143 to 40145, 40147 and 40148: only for an RFC that is not generic.
void CheckRegistered(RuleContext& context, const xmlNode* receiver, const std::string& rfc) {
    // Generic RFCs are left to CheckGeneric, whose postal code and regime rules begin with the
    // opposite test. An RFC therefore meets either the registry's rules or the generic ones, not
    // both.
    if (IsGenericRfc(rfc)) return;
    const std::string path = NodePath(receiver);
    const std::string postal_code = AttributeOf(receiver, "DomicilioFiscalReceptor");
    // Without a registry the codes are recorded as not checked instead of being passed over in
    // silence. CFDI40147 is kept out of the group because part of it can still be decided from the
    // postal code alone.
    if (context.registry == nullptr) {
        constexpr const char* kNeedsRegistry = "needs the registry of RFCs (--registry)";
        NotCheckedAll(context, {"CFDI40143", "CFDI40144", "CFDI40145", "CFDI40148"},
                      kNeedsRegistry);
        // Every entry of the list has the postal code of a registered
        // address, so one whose first two digits name no state is in none.
        if (StateOfPostalCode(postal_code)) {
            // A postal code that does belong to a state proves nothing about this RFC, so the
            // question stays open until a registry is given.
            context.sink.NotChecked("CFDI40147", kNeedsRegistry);
        } else {
            context.sink.Refuse("CFDI40147", path, "DomicilioFiscalReceptor",
                                "the postal code of a state, as every entry of the list of RFCs "
                                "not cancelled has",
                                postal_code);
        }
        return;
    }
    const std::string name = AttributeOf(receiver, "Nombre");
    // From here the three outcomes are an RFC not listed, an entry that lacks a column, and an
    // entry whose value differs. Each has its own codes, and a null entry must be dealt with
    // before its fields are read.
    const TaxpayerEntry* entry = ListedTaxpayer(*context.registry, rfc);
    if (entry == nullptr) {
        // Nothing of an RFC the list lacks is in the list: its name and its
        // postal code are not either.
        const std::string listed = " of " + rfc + " in the list of RFCs not cancelled";
        // An unlisted RFC gets CFDI40143, CFDI40144 and CFDI40147 together. CFDI40145 and
        // CFDI40148 are not reported for it, since they compare against an entry's own values and
        // there is no entry.
        context.sink.Refuse("CFDI40143", path, "Rfc", "an RFC in the list of RFCs not cancelled",
                            rfc);
        context.sink.Refuse("CFDI40144", path, "Nombre", "the name" + listed, name);
        context.sink.Refuse("CFDI40147", path, "DomicilioFiscalReceptor",
                            "the postal code" + listed, postal_code);
        return;
    }
    // An entry may come without a name or a postal code, depending on the registry's columns. The
    // gap is recorded as not checked, because a missing column says nothing against the invoice.
    // Name and postal code are judged independently, so one can be refused while the other is left
    // open.
    if (!entry->name) {
        NotCheckedAll(context, {"CFDI40144", "CFDI40145"},
                      "the registry's entry for " + rfc + " has no name");
    } else if (name != *entry->name) {
        // The comparison is exact, so a difference in case, accents or spacing is enough to refuse
        // the name. The finding gives the registry's spelling as the expected value.
        context.sink.Refuse("CFDI40145", path, "Nombre", *entry->name, name);
    }
    if (!entry->postal_code) {
        NotCheckedAll(context, {"CFDI40147", "CFDI40148"},
                      "the registry's entry for " + rfc + " has no postal code");
    } else if (postal_code != *entry->postal_code) {
        context.sink.Refuse("CFDI40148", path, "DomicilioFiscalReceptor", *entry->postal_code,
                            postal_code);
    }
}

// Holds the rules tied to the generic RFCs. The name rule comes first since it works the other way
// round: it starts from the name and must also catch ordinary RFCs, which the return below it lets
// go.
void CheckGeneric(RuleContext& context, const xmlNode* receiver, const std::string& rfc) {
    const std::string path = NodePath(receiver);
    // The foreigners' generic RFC is refused with this name as well, since only the national
    // generic one is accepted. Such a receiver then goes on to the postal code and regime rules.
    if (AttributeOf(receiver, "Nombre") == "PUBLICO EN GENERAL" && rfc != kGenericNationalRfc) {
        context.sink.Refuse(
            "CFDI40146", path, "Nombre",
            std::string("Rfc ") + kGenericNationalRfc + " with this name, not " + rfc,
            "PUBLICO EN GENERAL");
    }
    if (!IsGenericRfc(rfc)) return;
    // A generic RFC stands for no registered address, so the receiver's postal code has to repeat
    // the document's LugarExpedicion. With LugarExpedicion 06000, a DomicilioFiscalReceptor of
    // 64000 gets CFDI40149 with 06000 as the expected value.
    const std::string place = AttributeOf(context.document.Root(), "LugarExpedicion");
    const std::string postal_code = AttributeOf(receiver, "DomicilioFiscalReceptor");
    if (postal_code != place) {
        context.sink.Refuse("CFDI40149", path, "DomicilioFiscalReceptor", place, postal_code);
    }
    const std::string regime = AttributeOf(receiver, "RegimenFiscalReceptor");
    if (regime != "616") {
        context.sink.Refuse("CFDI40159", path, "RegimenFiscalReceptor", "616", regime);
    }
}

// The tax id by the pattern c_Pais publishes for the country; countries whose
// ids are validated against a list or a service cannot be checked here.
void CheckTaxIdPattern(RuleContext& context, const xmlNode* receiver) {
    // Both attributes are needed: the residence selects the country's row and the tax id is what
    // its pattern is applied to. Where one is required but absent, CheckForeign reports it.
    if (!HasAttribute(receiver, "NumRegIdTrib") || !HasAttribute(receiver, "ResidenciaFiscal")) {
        return;
    }
    const std::string country = AttributeOf(receiver, "ResidenciaFiscal");
    const CatalogRow* row = context.catalogs.Find("cfdi_40_paises", country, context.catalog_date);
    if (row == nullptr) return;  // CFDI40150
    // A validation named by the catalog takes precedence over a pattern in the same row: matching
    // the pattern would not show that the id passes that validation.
    if (!row->Get("validacion_identidad_tributaria").empty()) {
        context.sink.NotChecked("CFDI40156", "the tax ids of " + country + " are validated by " +
                                                 row->Get("validacion_identidad_tributaria"));
        return;
    }
    const std::string& pattern = row->Get("patron_identidad_tributaria");
    if (pattern.empty()) return;  // no format published
    const std::string id = AttributeOf(receiver, "NumRegIdTrib");
    // The pattern is catalog data compiled at run time, and std::regex throws when it cannot
    // compile it. Catching that here turns a bad row into a code not checked, where an escaping
    // exception would end the receiver's remaining checks. regex_match needs the whole id to
    // match, so a pattern of nine digits refuses an id of ten.
    try {
        if (!std::regex_match(id, std::regex(pattern))) {
            context.sink.Refuse("CFDI40156", NodePath(receiver), "NumRegIdTrib", pattern, id);
        }
    } catch (const std::regex_error&) {
        context.sink.NotChecked("CFDI40156", "the pattern c_Pais gives for " + country +
                                                 " is not a regular expression: " + pattern);
    }
}

// Each condition is tested on its own, with no early return, so one attribute can bring several
// findings. A ResidenciaFiscal of MEX on an ordinary RFC gets both CFDI40151 and CFDI40152.
void CheckForeign(RuleContext& context, const xmlNode* receiver, const std::string& rfc) {
    const std::string path = NodePath(receiver);
    const bool foreigner = rfc == kForeignReceiverRfc;
    const bool has_residence = HasAttribute(receiver, "ResidenciaFiscal");
    const bool has_tax_id = HasAttribute(receiver, "NumRegIdTrib");
    const bool foreign_trade = HasForeignTradeComplement(context.document);
    const std::string residence = AttributeOf(receiver, "ResidenciaFiscal");
    if (has_residence && !InCatalog(context, "cfdi_40_paises", residence)) {
        context.sink.Refuse("CFDI40150", path, "ResidenciaFiscal",
                            CatalogKeyText(context, "c_Pais"), residence);
    }
    // Any RFC but the foreigners' generic one is registered or the general
    // public's.
    if (has_residence && !foreigner) {
        context.sink.Refuse("CFDI40151", path, "ResidenciaFiscal",
                            "absent for Rfc " + rfc + " (only for XEXX010101000)", residence);
    }
    if (has_residence && residence == "MEX") {
        context.sink.Refuse("CFDI40152", path, "ResidenciaFiscal", "a country other than MEX",
                            residence);
    }
    // Either the complement or a tax id makes the residence compulsory for a foreigner. When both
    // are there, the finding names the complement as the reason.
    if (foreigner && (foreign_trade || has_tax_id) && !has_residence) {
        context.sink.Refuse("CFDI40153", path, "ResidenciaFiscal",
                            foreign_trade ? "present with the Comercio Exterior complement"
                                          : "present with NumRegIdTrib",
                            "");
    }
    if (has_tax_id && !foreigner) {
        context.sink.Refuse("CFDI40154", path, "NumRegIdTrib",
                            "absent for Rfc " + rfc + " (only for XEXX010101000)",
                            AttributeOf(receiver, "NumRegIdTrib"));
    }
    // A foreigner with the complement but neither attribute gets CFDI40153 above and CFDI40155
    // here.
    if (foreigner && foreign_trade && !has_tax_id) {
        context.sink.Refuse("CFDI40155", path, "NumRegIdTrib",
                            "present with the Comercio Exterior complement", "");
    }
    CheckTaxIdPattern(context, receiver);
}

// Splits a catalog cell at its commas, dropping spaces and empty items so that keys can be
// compared exactly. The comma added to the text flushes the last item: "601, 603" gives 601 and
// 603. An empty cell gives an empty list, which CheckRegimeAndUse reads as no restriction.
std::vector<std::string> ListOf(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    for (char c : text + ",") {
        if (c == ',') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else if (c != ' ') {
            item += c;
        }
    }
    return items;
}

// c_UsoCFDI's lists of receivers' regimes were written before c_RegimenFiscal
// gained 628, 629 and 630, and no use names them: the catalog says nothing
// about such a regime, so a use is not refused for it.
bool AnyUseNamesRegime(const Catalogs& catalogs, const std::string& regime,
                       const std::string& date) {
    for (const CatalogRow& row : catalogs.Rows("cfdi_40_usos_cfdi")) {
        // Only uses valid on the document's date count, so an expired row that names the regime
        // does not make the lists binding for it.
        if (!row.ValidOn(date)) continue;
        const std::vector<std::string> regimes = ListOf(row.Get("regimenes_fiscales_receptores"));
        if (std::find(regimes.begin(), regimes.end(), regime) != regimes.end()) return true;
    }
    return false;
}

// Judges the regime first, then the use by three tests in turn: its key, the person type and the
// regimes its row lists. The returns between them keep CFDI40161 to one finding, though two of the
// tests can raise it.
void CheckRegimeAndUse(RuleContext& context, const xmlNode* receiver, const std::string& rfc) {
    const std::string path = NodePath(receiver);
    const PersonType person = PersonTypeOf(rfc);
    // The escapes are the UTF-8 bytes of an accented i. A hex escape runs on over any hex digits
    // after it; here the letter s ends it.
    const char* person_text =
        person == PersonType::Moral ? "a persona moral" : "a persona f\xc3\xadsica";
    const std::string regime = AttributeOf(receiver, "RegimenFiscalReceptor");
    const CatalogRow* regime_row =
        context.catalogs.Find("cfdi_40_regimenes_fiscales", regime, context.catalog_date);
    // An unknown regime does not end the method, since the use's key and person type can be judged
    // without it.
    if (regime_row == nullptr) {
        context.sink.Refuse("CFDI40157", path, "RegimenFiscalReceptor",
                            CatalogKeyText(context, "c_RegimenFiscal"), regime);
    } else if (!AppliesTo(*regime_row, person)) {
        context.sink.Refuse("CFDI40158", path, "RegimenFiscalReceptor",
                            std::string("a regime for ") + person_text, regime);
    }
    const std::string use = AttributeOf(receiver, "UsoCFDI");
    const CatalogRow* use_row =
        context.catalogs.Find("cfdi_40_usos_cfdi", use, context.catalog_date);
    if (use_row == nullptr) {
        context.sink.Refuse("CFDI40160", path, "UsoCFDI", CatalogKeyText(context, "c_UsoCFDI"),
                            use);
        return;
    }
    if (!AppliesTo(*use_row, person)) {
        context.sink.Refuse("CFDI40161", path, "UsoCFDI", std::string("a use for ") + person_text,
                            use);
        return;
    }
    // The null test keeps this exemption to regimes the catalog knows. An unknown one has already
    // had CFDI40157 and still goes on to the use's list.
    if (regime_row != nullptr &&
        !AnyUseNamesRegime(context.catalogs, regime, context.catalog_date)) {
        context.sink.Note("c_UsoCFDI names no use for RegimenFiscalReceptor " + regime +
                          ": UsoCFDI is judged by the person type only");
        return;
    }
    const std::vector<std::string> regimes = ListOf(use_row->Get("regimenes_fiscales_receptores"));
    // A use with no regimes listed is open to all of them. Otherwise the receiver's regime must be
    // in the list: with 601 and 603 listed, 612 is refused.
    if (!regimes.empty() && std::find(regimes.begin(), regimes.end(), regime) == regimes.end()) {
        context.sink.Refuse("CFDI40161", path, "UsoCFDI",
                            "a use for RegimenFiscalReceptor " + regime, use);
    }
}

}  // namespace

// Entry point of the family. The Rfc is read once and handed to four checks that do not depend on
// one another's results, so their order decides only the order of the findings.
void CheckCfdi40Receptor(RuleContext& context) {
    const xmlNode* receiver = Cfdi40Child(context.document.Root(), "Receptor");
    if (receiver == nullptr) return;  // the schema's finding
    const std::string rfc = AttributeOf(receiver, "Rfc");
    CheckRegistered(context, receiver, rfc);
    CheckGeneric(context, receiver, rfc);
    CheckForeign(context, receiver, rfc);
    CheckRegimeAndUse(context, receiver, rfc);
}

// Pairs the check with a record for each code it can report, telling how far that code is decided.
// A code added to the checks above needs its record here, and a change in what a check covers
// needs its text changed too.
RuleFamily Cfdi40ReceptorFamily() {
    constexpr const char* kRegistry =
        "the registry of RFCs with the entry's Nombre column; not checked without";
    constexpr const char* kRegistryPostalCode =
        "the registry of RFCs with the entry's CodigoPostal column; not checked without";
    return {
        CheckCfdi40Receptor,
        {
            {"CFDI40143", Coverage::NeedsRegistry, "the registry of RFCs; not checked without"},
            {"CFDI40144", Coverage::NeedsRegistry, kRegistry},
            {"CFDI40145", Coverage::NeedsRegistry, kRegistry},
            {"CFDI40146", Coverage::Checked, ""},
            {"CFDI40147", Coverage::NeedsRegistry,
             "the registry of RFCs with the entry's CodigoPostal column; without it, only a "
             "postal code whose first two digits name no state, which no entry can have"},
            {"CFDI40148", Coverage::NeedsRegistry, kRegistryPostalCode},
            {"CFDI40149", Coverage::Checked, ""},
            {"CFDI40150", Coverage::Checked, ""},
            {"CFDI40151", Coverage::Checked,
             "every RFC but XEXX010101000 is taken as registered or the general public's"},
            {"CFDI40152", Coverage::Checked, ""},
            {"CFDI40153", Coverage::Checked, ""},
            {"CFDI40154", Coverage::Checked,
             "every RFC but XEXX010101000 is taken as registered or the general public's"},
            {"CFDI40155", Coverage::Checked, ""},
            {"CFDI40156", Coverage::Partly,
             "by the pattern of c_Pais; countries whose ids are validated against a list are not "
             "checked"},
            {"CFDI40157", Coverage::Checked, ""},
            {"CFDI40158", Coverage::Checked, ""},
            {"CFDI40159", Coverage::Checked, ""},
            {"CFDI40160", Coverage::Checked, ""},
            {"CFDI40161", Coverage::Checked, ""},
        }};
}

}  // namespace cfdi33::validation
