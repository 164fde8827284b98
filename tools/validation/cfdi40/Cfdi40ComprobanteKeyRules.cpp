// The keys of Comprobante: FormaPago, Certificado, TipoDeComprobante,
// Exportacion, MetodoPago, LugarExpedicion, and the Confirmacion that the
// provider issues for an amount beyond the limits.
#include "document/XmlTreeReading.h"
#include "seal/credentials/CsdCredentials.h"
#include "validation/catalogs/PostalCodeStates.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/Cfdi40HeaderReading.h"
#include "validation/findings/NodePath.h"

namespace cfdi33::validation {
namespace {

using document::AttributeOf;
using document::HasAttribute;

// An exact, case-sensitive comparison with a short list of keys. An empty value matches none of
// the lists used below, so a missing type triggers no rule about a particular type.
bool IsOneOf(const std::string& value, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (value == key) return true;
    }
    return false;
}

// Three independent tests: whether the type allows FormaPago, whether its key is in the catalog,
// and whether it agrees with MetodoPago. The first two need the attribute to be present, the third
// does not.
void CheckFormaPago(RuleContext& context, const xmlNode* root, const std::string& type) {
    const std::string path = NodePath(root);
    const bool present = HasAttribute(root, "FormaPago");
    const std::string forma = AttributeOf(root, "FormaPago");
    if (present && IsOneOf(type, {"T", "N", "P"})) {
        context.sink.Refuse("CFDI40103", path, "FormaPago", "absent for TipoDeComprobante " + type,
                            forma);
    }
    if (present && !InCatalog(context, "cfdi_40_formas_pago", forma)) {
        context.sink.Refuse("CFDI40104", path, "FormaPago", CatalogKeyText(context, "c_FormaPago"),
                            forma);
    }
    // Not guarded by `present`: with MetodoPago PPD a missing FormaPago is refused as well, since
    // its text is not "99".
    if (AttributeOf(root, "MetodoPago") == "PPD" && forma != "99") {
        context.sink.Refuse("CFDI40105", path, "FormaPago", "99", forma);
    }
}

// That it is a certificate, and the one NoCertificado numbers: no general
// check compares the number, and a seal made with the certificate verifies
// whatever NoCertificado says. Who issued it, its dates and its revocation
// are the general checks 302 to 308. A document about to be sealed may carry
// none yet.
void CheckCertificado(RuleContext& context, const xmlNode* root) {
    const std::string certificate = AttributeOf(root, "Certificado");
    if (certificate.empty()) return;
    const auto parsed = seal::Certificate::FromBase64(certificate);
    if (!parsed) {
        // The finding quotes at most the first 40 characters, followed by "...", so that it does
        // not carry a whole base64 certificate.
        context.sink.Refuse(
            "CFDI40106", NodePath(root), "Certificado", "a base64 DER X.509 certificate (.cer)",
            certificate.size() > 40 ? certificate.substr(0, 40) + "..." : certificate);
        // Without a parsed certificate there is no number to compare with NoCertificado.
        return;
    }
    const std::string number = AttributeOf(root, "NoCertificado");
    // The comparison needs NoCertificado to be present; its absence is not reported under this
    // code.
    if (HasAttribute(root, "NoCertificado") && parsed->Number() != number) {
        context.sink.Refuse("CFDI40106", NodePath(root), "Certificado",
                            "the certificate number " + number + " (NoCertificado)",
                            "certificate number " + parsed->Number());
    }
}

// TipoDeComprobante is judged first and always, as the return for a missing MetodoPago comes after
// it. A MetodoPago can then break both of its rules, being outside the catalog and on a type that
// must not have it.
void CheckTipoAndMetodo(RuleContext& context, const xmlNode* root, const std::string& type) {
    const std::string path = NodePath(root);
    if (!InCatalog(context, "cfdi_40_tipos_comprobantes", type)) {
        context.sink.Refuse("CFDI40121", path, "TipoDeComprobante",
                            CatalogKeyText(context, "c_TipoDeComprobante"), type);
    }
    if (!HasAttribute(root, "MetodoPago")) return;
    const std::string metodo = AttributeOf(root, "MetodoPago");
    if (!InCatalog(context, "cfdi_40_metodos_pago", metodo)) {
        context.sink.Refuse("CFDI40124", path, "MetodoPago",
                            CatalogKeyText(context, "c_MetodoPago"), metodo);
    }
    // N is not in this list, although it is in the one CheckFormaPago uses: a type N document may
    // carry MetodoPago but not FormaPago.
    if (IsOneOf(type, {"T", "P"})) {
        context.sink.Refuse("CFDI40125", path, "MetodoPago", "absent for TipoDeComprobante " + type,
                            metodo);
    }
}

// Ties the key to the Comercio Exterior complement in both directions: 02 requires it, 01 and 03
// exclude it. Any other key is judged only against the catalog.
void CheckExportacion(RuleContext& context, const xmlNode* root) {
    const std::string path = NodePath(root);
    const std::string exportacion = AttributeOf(root, "Exportacion");
    const bool foreign_trade = HasForeignTradeComplement(context.document);
    if (exportacion == "02" && !foreign_trade) {
        context.sink.Refuse("CFDI40122", path, "Exportacion",
                            "the Comercio Exterior complement with Exportacion 02", exportacion);
    }
    if (!InCatalog(context, "cfdi_40_exportaciones", exportacion)) {
        context.sink.Refuse("CFDI40123", path, "Exportacion",
                            CatalogKeyText(context, "c_Exportacion"), exportacion);
    }
    if (IsOneOf(exportacion, {"01", "03"}) && foreign_trade) {
        context.sink.Refuse("CFDI40222", path, "Exportacion",
                            "no Comercio Exterior complement with Exportacion " + exportacion,
                            exportacion);
    }
}

void CheckLugarExpedicion(RuleContext& context, const xmlNode* root) {
    const std::string place = AttributeOf(root, "LugarExpedicion");
    // The catalog decides alone when it has data, and the return below keeps the pattern test from
    // adding a second CFDI40126 for the same code.
    if (context.catalogs.HasData("cfdi_40_codigos_postales")) {
        if (!InCatalog(context, "cfdi_40_codigos_postales", place)) {
            context.sink.Refuse("CFDI40126", NodePath(root), "LugarExpedicion",
                                CatalogKeyText(context, "c_CodigoPostal"), place);
        }
        return;
    }
    // The validator notes once that postal codes are checked by pattern
    // only; a code whose first two digits name no state is in no edition of
    // the catalog.
    if (!StateOfPostalCode(place)) {
        // A code such as 17000 ends here because no state has the prefix 17. A code with a known
        // prefix passes even though only the catalog could tell whether it exists.
        context.sink.Refuse("CFDI40126", NodePath(root), "LugarExpedicion",
                            "a key of c_CodigoPostal (five digits, the first two a state's)",
                            place);
    }
}

// The limit of Total for the type, from c_TipoDeComprobante; nothing when
// the catalog has none for it.
std::optional<Decimal> TotalLimit(const RuleContext& context, const std::string& type) {
    // The row is looked up for the context's catalog date, so the limit belongs to the same
    // edition as the other catalog checks.
    const CatalogRow* row =
        context.catalogs.Find("cfdi_40_tipos_comprobantes", type, context.catalog_date);
    if (row == nullptr) return std::nullopt;
    // The second way to have no limit: a valor_maximo that does not parse as a number. Callers
    // then treat the limit as unknown, not as zero.
    return Decimal::Parse(row->Get("valor_maximo"));
}

// Works in two halves. A Total beyond the limit needs a Confirmacion; then, if there is a
// Confirmacion, the rest asks whether anything justified it and notes what only the provider can
// answer.
void CheckConfirmacion(RuleContext& context, const xmlNode* root, const std::string& type) {
    const std::string path = NodePath(root);
    const bool confirmed = HasAttribute(root, "Confirmacion");
    const auto total = AmountOf(root, "Total");
    const auto limit = TotalLimit(context, type);
    // A Total equal to the limit is within it. False also covers an unknown Total or limit, so the
    // test for CFDI40127 below checks `total` and `limit` again before it calls the Total within
    // the limit.
    const bool beyond_limit = total && limit && *total > *limit;
    if (beyond_limit && !confirmed) {
        context.sink.Refuse("CFDI40120", path, "Total",
                            "at most " + limit->ToString() + " without Confirmacion",
                            AttributeOf(root, "Total"));
    }
    if (!confirmed) return;
    const std::string currency = AttributeOf(root, "Moneda");
    // The exchange rate of MXN and XXX has no range: the confirmation can
    // only be for the Total.
    const bool rate_has_no_range = currency == "MXN" || currency == "XXX";
    // Three outcomes for a confirmation. With Total beyond the limit it has its reason and
    // CFDI40127 is silent; with MXN or XXX and Total within the limit nothing can justify it and
    // it is refused; with another currency the rate might justify it, so the rule is left
    // unchecked. With MXN or XXX and no known limit, nothing is said.
    if (total && limit && !beyond_limit && rate_has_no_range) {
        context.sink.Refuse("CFDI40127", path, "Confirmacion",
                            "absent: Total within " + limit->ToString() + " and no exchange rate",
                            AttributeOf(root, "Confirmacion"));
    } else if (!beyond_limit && !rate_has_no_range) {
        context.sink.NotChecked("CFDI40127",
                                "whether TipoCambio is within its range needs the published FIX "
                                "exchange rate of the date");
    }
    // These two notes accompany every Confirmacion, whatever was decided above: whether the key
    // was issued or already used does not depend on the amounts.
    context.sink.NotChecked("CFDI40128",
                            "needs the provider's record of the confirmation keys it issued");
    context.sink.NotChecked("CFDI40129",
                            "needs the provider's record of the confirmation keys already used");
}

}  // namespace

// The checks share only the root and the type, and none relies on the findings of another, so
// their order affects just the order in which findings reach the sink.
void CheckCfdi40ComprobanteKeys(RuleContext& context) {
    const xmlNode* root = context.document.Root();
    const std::string type = AttributeOf(root, "TipoDeComprobante");
    CheckFormaPago(context, root, type);
    CheckCertificado(context, root);
    CheckTipoAndMetodo(context, root, type);
    CheckExportacion(context, root);
    CheckLugarExpedicion(context, root);
    CheckConfirmacion(context, root, type);
}

// CFDI40102 is listed although no check above raises it; its note says where the seal is reported.
// The Partly entries state which part is decided here, so a change to such a check has to be
// matched in its note.
RuleFamily Cfdi40ComprobanteKeysFamily() {
    return {
        CheckCfdi40ComprobanteKeys,
        {
            {"CFDI40102", Coverage::Partly,
             "the seal is verified by the general seal check and reported as 302"},
            {"CFDI40103", Coverage::Checked, ""},
            {"CFDI40104", Coverage::Checked, ""},
            {"CFDI40105", Coverage::Checked, ""},
            {"CFDI40106", Coverage::Partly,
             "that Certificado is a readable certificate, the one NoCertificado numbers; its "
             "issuer, validity and revocation are the general checks 302 to 308"},
            {"CFDI40120", Coverage::Partly,
             "the limit of c_TipoDeComprobante (valor_maximo); a lower limit of the current "
             "Resoluci\xc3\xb3n Miscel\xc3\xa1nea is not known here"},
            {"CFDI40121", Coverage::Checked, ""},
            {"CFDI40122", Coverage::Checked, ""},
            {"CFDI40123", Coverage::Checked, ""},
            {"CFDI40124", Coverage::Checked, ""},
            {"CFDI40125", Coverage::Checked, ""},
            {"CFDI40126", Coverage::NeedsCatalog,
             "c_CodigoPostal from a catalog database; without one, five digits whose first two "
             "name a state (none has 00, 17, 18 or 19)"},
            {"CFDI40127", Coverage::Partly,
             "decided for MXN and XXX; with another currency the range of TipoCambio needs the FIX "
             "exchange rate"},
            {"CFDI40128", Coverage::NotOffline,
             "needs the provider's record of the confirmation keys it issued"},
            {"CFDI40129", Coverage::NotOffline,
             "needs the provider's record of the confirmation keys already used"},
            {"CFDI40222", Coverage::Checked, ""},
        }};
}

}  // namespace cfdi33::validation
