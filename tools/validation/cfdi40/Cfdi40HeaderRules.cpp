// The header of CFDI 4.0: Comprobante, InformacionGlobal, CfdiRelacionados,
// Emisor and Receptor, and how far each of their codes is checked here.
#include "cfdi40/Cfdi40HeaderParts.h"
#include "RuleFamilies.h"

namespace cfdi33::validation {

// Runs the six header checks on one shared context. They return nothing, so their outcome is what
// they leave in the context's sink, in the order of these calls. An early return inside a check
// ends that check alone: without an Emisor node CheckCfdi40Emisor stops at once, and the Receptor
// check still runs.
void CheckCfdi40Header(RuleContext& context) {
    CheckCfdi40Fecha(context);
    CheckCfdi40Amounts(context);
    CheckCfdi40ComprobanteKeys(context);
    // Reads Emisor and Receptor straight from the tree and does not wait for the checks below.
    // CFDI40132, for example, compares RegimenFiscal with 621 before CheckCfdi40Emisor has looked
    // that regime up in the catalog, so an unknown regime can draw both 132 and 140.
    CheckCfdi40GlobalAndRelated(context);
    CheckCfdi40Emisor(context);
    CheckCfdi40Receptor(context);
}

// Lists how far each header code is decided, without running anything. It takes no context, so the
// rows describe what the checks can do in general, not what happened to one document: CFDI40138 is
// NeedsRegistry here whether or not a registry was given. The rows are written out by hand and not
// gathered from the family functions, so a changed coverage in Cfdi40EmisorFamily, for instance,
// has to be carried over here too.
std::vector<RuleCoverage> Cfdi40HeaderCoverage() {
    // Shared by the four codes that compare or need a registered name: 138 and 139 for the issuer,
    // 144 and 145. The column is mentioned because a registry alone is not enough:
    // CheckRegisteredName also leaves its codes undecided when the entry has no name. The text is
    // a string literal, which lives as long as the program, so a row may keep pointing at it after
    // the function returns.
    constexpr const char* kRegistry =
        "the registry of RFCs with the entry's Nombre column; not checked without";
    // Used by CFDI40148 alone. CFDI40147 needs the same column but has its own text, because part
    // of it can be decided without the registry.
    constexpr const char* kRegistryPostalCode =
        "the registry of RFCs with the entry's CodigoPostal column; not checked without";
    // The rows run from 101 to 161 without a gap, followed by 222 and 999, which makes a forgotten
    // code easy to spot. Each row whose coverage is not Checked carries a note saying what is
    // missing or which part is decided. A Checked row usually has an empty note; 136, 151 and 154
    // have one because their result rests on an assumption the reader should know, such as which
    // clock gives the current year.
    return {
        {"CFDI40101", Coverage::Partly,
         "pattern, and a Fecha ahead of the stamping time (5 minutes of tolerance) in the time "
         "zone of LugarExpedicion: from a c_CodigoPostal catalog database, without one the zone "
         "of the postal code's state; the easternmost zone of Mexico where only the catalog tells "
         "the zone (border municipalities on the United States' summer time, "
         "Bah\xc3\xad"
         "a de Banderas)"},
        {"CFDI40102", Coverage::Partly,
         "the seal is verified by the general seal check and reported as 302"},
        {"CFDI40103", Coverage::Checked, ""},
        {"CFDI40104", Coverage::Checked, ""},
        {"CFDI40105", Coverage::Checked, ""},
        {"CFDI40106", Coverage::Partly,
         "that Certificado is a readable certificate; its issuer, number, validity and "
         "revocation are the general checks 302 to 308"},
        {"CFDI40107", Coverage::Checked, ""},
        {"CFDI40108", Coverage::Checked, ""},
        {"CFDI40109", Coverage::Checked, ""},
        {"CFDI40110", Coverage::Checked, ""},
        {"CFDI40111", Coverage::Checked, ""},
        {"CFDI40112", Coverage::Checked, ""},
        {"CFDI40113", Coverage::Checked, ""},
        {"CFDI40114", Coverage::Checked, ""},
        {"CFDI40115", Coverage::Checked, ""},
        {"CFDI40116", Coverage::Checked, ""},
        {"CFDI40117", Coverage::Checked, ""},
        {"CFDI40118", Coverage::NotOffline, "needs the published FIX exchange rate of the date"},
        {"CFDI40119", Coverage::Checked, ""},
        {"CFDI40120", Coverage::Partly,
         "the limit of c_TipoDeComprobante (valor_maximo); a lower limit of the current "
         "Resoluci\xc3\xb3n Miscel\xc3\xa1nea is not known here"},
        {"CFDI40121", Coverage::Checked, ""},
        {"CFDI40122", Coverage::Checked, ""},
        {"CFDI40123", Coverage::Checked, ""},
        {"CFDI40124", Coverage::Checked, ""},
        {"CFDI40125", Coverage::Checked, ""},
        {"CFDI40126", Coverage::NeedsCatalog,
         "c_CodigoPostal from a catalog database; without one, five digits whose first two name "
         "a state (none has 00, 17, 18 or 19)"},
        {"CFDI40127", Coverage::Partly,
         "decided for MXN and XXX; with another currency the range of TipoCambio needs the FIX "
         "exchange rate"},
        {"CFDI40128", Coverage::NotOffline,
         "needs the provider's record of the confirmation keys it issued"},
        {"CFDI40129", Coverage::NotOffline,
         "needs the provider's record of the confirmation keys already used"},
        {"CFDI40130", Coverage::Checked, ""},
        {"CFDI40131", Coverage::Checked, ""},
        {"CFDI40132", Coverage::Checked, ""},
        {"CFDI40133", Coverage::Checked, ""},
        {"CFDI40134", Coverage::Checked, ""},
        {"CFDI40135", Coverage::Checked, ""},
        {"CFDI40136", Coverage::Checked,
         "the current year is the stamping time's, in central Mexico time"},
        {"CFDI40137", Coverage::Checked, ""},
        {"CFDI40138", Coverage::NeedsRegistry, kRegistry},
        {"CFDI40139", Coverage::NeedsRegistry, kRegistry},
        {"CFDI40140", Coverage::Checked, ""},
        {"CFDI40141", Coverage::Checked, ""},
        {"CFDI40142", Coverage::NotOffline,
         "needs the authority's service that validates the acquirer's operation number"},
        {"CFDI40143", Coverage::NeedsRegistry, "the registry of RFCs; not checked without"},
        {"CFDI40144", Coverage::NeedsRegistry, kRegistry},
        {"CFDI40145", Coverage::NeedsRegistry, kRegistry},
        {"CFDI40146", Coverage::Checked, ""},
        {"CFDI40147", Coverage::NeedsRegistry,
         "the registry of RFCs with the entry's CodigoPostal column; without it, only a postal "
         "code whose first two digits name no state, which no entry can have"},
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
        {"CFDI40222", Coverage::Checked, ""},
        // The matrix's last row is no rule: the service's answer for what no
        // other code names.
        {"CFDI40999", Coverage::NotOffline,
         "the provider's answer for what no other code names; never reported here"},
    };
}

}  // namespace cfdi33::validation
