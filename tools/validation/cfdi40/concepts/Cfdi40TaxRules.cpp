// A concept's Traslado and Retencion (CFDI40174 to CFDI40186), and the
// withholding rules of the simplified trust regime that need the
// authority's 'Retención' mark (CFDI140224, CFDI140225).
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/Cfdi40TaxRates.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptAmountLimits.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"

#include <string>

namespace cfdi33::validation {

namespace {

using document::AttributeOf;
using document::ChildElement;
using document::ChildElements;
using document::HasAttribute;

// The codes of one direction: a Traslado's and a Retencion's rules read the
// same, only their numbers differ.
struct TaxRuleCodes {
    // Findings take their code from here, which lets CheckCommon and CheckRateAndAmount serve both
    // directions.
    const char* positive_base;
    const char* tax_key;
    const char* factor_key;
    const char* rate;
    const char* amount;
};

// The values fill the fields by position, so their order must follow the struct. CFDI40177,
// CFDI40178 and CFDI40184 are absent because they belong to one direction only and are written
// where they are raised.
constexpr TaxRuleCodes kTransferCodes{"CFDI40174", "CFDI40175", "CFDI40176", "CFDI40179",
                                      "CFDI40180"};
constexpr TaxRuleCodes kWithholdingCodes{"CFDI40181", "CFDI40182", "CFDI40183", "CFDI40185",
                                         "CFDI40186"};

// Checks the rate against the catalog and then the Importe against Base times rate. Each half is
// skipped when a number it needs is absent or unreadable.
void CheckRateAndAmount(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* tax,
                        const TaxRuleCodes& codes, TaxDirection direction) {
    const std::string tax_code = AttributeOf(tax, "Impuesto");
    const std::string factor = AttributeOf(tax, "TipoFactor");
    const auto rate = DecimalAttribute(tax, "TasaOCuota");
    if (!rate) return;
    // The direction is part of the question, so a rate is judged for a Traslado or for a Retencion
    // and not for the tax in general. A refused rate does not end the function: the Importe is
    // still measured against the rate as written, and both findings can appear.
    if (!IsCatalogTaxRate(context.catalogs, facts.catalog_date, tax_code, factor, *rate,
                          direction)) {
        RefuseAt(context, codes.rate, tax, "TasaOCuota",
                 TaxRateExpectation(tax_code, factor, direction), AttributeOf(tax, "TasaOCuota"));
    }
    const auto base = DecimalAttribute(tax, "Base");
    const auto amount = DecimalAttribute(tax, "Importe");
    if (!base || !amount) return;
    const AmountLimits limits = TaxLimits(*base, *rate, LimitDecimals(*amount));
    if (!limits.Contains(*amount)) {
        RefuseAt(context, codes.amount, tax, "Importe", limits.Describe(),
                 AttributeOf(tax, "Importe"));
    }
}

// Holds the tests that do not depend on the kind of factor, so they also run for an Exento tax. An
// unknown Impuesto or TipoFactor is reported here without stopping the caller's tests.
void CheckCommon(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* tax,
                 const TaxRuleCodes& codes) {
    const auto base = DecimalAttribute(tax, "Base");
    if (base && (base->IsZero() || base->IsNegative())) {
        RefuseAt(context, codes.positive_base, tax, "Base", "greater than 0",
                 AttributeOf(tax, "Base"));
    }
    const std::string tax_code = AttributeOf(tax, "Impuesto");
    if (!InCatalog(context, facts, "cfdi_40_impuestos", tax_code)) {
        RefuseAt(context, codes.tax_key, tax, "Impuesto", CatalogExpectation("c_Impuesto", facts),
                 tax_code);
    }
    const std::string factor = AttributeOf(tax, "TipoFactor");
    if (!InCatalog(context, facts, "cfdi_40_tipos_factores", factor)) {
        RefuseAt(context, codes.factor_key, tax, "TipoFactor",
                 CatalogExpectation("c_TipoFactor", facts), factor);
    }
}

// TipoFactor decides which attributes must be there: Exento bars TasaOCuota and Importe, while
// Tasa and Cuota require both. Presence is tested with HasAttribute, because a malformed number is
// still present although DecimalAttribute gives none for it.
void CheckTransfer(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* tax) {
    CheckCommon(context, facts, tax, kTransferCodes);
    const std::string factor = AttributeOf(tax, "TipoFactor");
    const bool has_rate = HasAttribute(tax, "TasaOCuota");
    const bool has_amount = HasAttribute(tax, "Importe");
    // At most one finding is made, and it names TasaOCuota first. With both attributes present
    // only TasaOCuota is named; Importe is named when it stands alone.
    if (factor == "Exento" && (has_rate || has_amount)) {
        RefuseAt(context, "CFDI40177", tax, has_rate ? "TasaOCuota" : "Importe", "absent",
                 AttributeOf(tax, has_rate ? "TasaOCuota" : "Importe"));
    }
    if ((factor == "Tasa" || factor == "Cuota") && (!has_rate || !has_amount)) {
        RefuseAt(context, "CFDI40178", tax, !has_rate ? "TasaOCuota" : "Importe", "present", "");
    }
    // This runs even after CFDI40178. A Traslado with a TasaOCuota but no Importe still has its
    // rate checked, and only the amount test drops out.
    if (factor == "Tasa" || factor == "Cuota") {
        CheckRateAndAmount(context, facts, tax, kTransferCodes, TaxDirection::Transfer);
    }
}

// A Retencion cannot be Exento, so that factor is refused and the function returns: there is no
// rate or amount worth judging. Unlike CheckTransfer, it has no rule asking for TasaOCuota and
// Importe to be present.
void CheckWithholding(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* tax) {
    CheckCommon(context, facts, tax, kWithholdingCodes);
    const std::string factor = AttributeOf(tax, "TipoFactor");
    if (factor == "Exento") {
        RefuseAt(context, "CFDI40184", tax, "TipoFactor", "Tasa or Cuota", factor);
        return;
    }
    CheckRateAndAmount(context, facts, tax, kWithholdingCodes, TaxDirection::Withholding);
}

// CFDI140224 and CFDI140225 apply to an individual (13-character RFC) in
// the simplified trust regime (626) invoicing a company (12 characters);
// what they then ask depends on the issuer's 'Retención' mark in the list
// of registered RFCs, which the registry does not carry.
void ReportTrustRegimeWithholdings(RuleContext& context, const Cfdi40Facts& facts) {
    // All three conditions must hold for the two rules to concern the document. Otherwise nothing
    // is noted, since a rule that does not apply is not one left unchecked.
    if (facts.issuer_regime != "626" || facts.issuer_rfc.size() != 13 ||
        facts.receiver_rfc.size() != 12) {
        return;
    }
    const char* reason =
        "needs the issuer's 'Retención' mark in the list of registered RFCs, which the "
        "registry does not carry";
    context.sink.NotChecked("CFDI140224", reason);
    context.sink.NotChecked("CFDI140225", reason);
}

}  // namespace

// All transfers are judged before any withholding, each group in document order. The trust regime
// note depends on the document's facts alone, so it is also reached for a concept without
// Impuestos.
void CheckConceptTaxes(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept) {
    const xmlNode* impuestos = ChildElement(concept, kCfdi40Namespace, "Impuestos");
    for (const xmlNode* list : ChildElements(impuestos, kCfdi40Namespace, "Traslados")) {
        for (const xmlNode* tax : ChildElements(list, kCfdi40Namespace, "Traslado")) {
            CheckTransfer(context, facts, tax);
        }
    }
    for (const xmlNode* list : ChildElements(impuestos, kCfdi40Namespace, "Retenciones")) {
        for (const xmlNode* tax : ChildElements(list, kCfdi40Namespace, "Retencion")) {
            CheckWithholding(context, facts, tax);
        }
    }
    ReportTrustRegimeWithholdings(context, facts);
}

// NotOffline marks the two codes that are never judged here, only noted by
// ReportTrustRegimeWithholdings.
std::vector<RuleRecord> Cfdi40ConceptTaxRecords() {
    return {
        {"CFDI40174", Coverage::Checked, ""},
        {"CFDI40175", Coverage::Checked, ""},
        {"CFDI40176", Coverage::Checked, ""},
        {"CFDI40177", Coverage::Checked, ""},
        {"CFDI40178", Coverage::Checked, ""},
        {"CFDI40179", Coverage::Checked, ""},
        {"CFDI40180", Coverage::Checked, "limits to the decimals written in Importe, at most 6"},
        {"CFDI40181", Coverage::Checked, ""},
        {"CFDI40182", Coverage::Checked, ""},
        {"CFDI40183", Coverage::Checked, ""},
        {"CFDI40184", Coverage::Checked, ""},
        {"CFDI40185", Coverage::Checked, ""},
        {"CFDI40186", Coverage::Checked, "limits to the decimals written in Importe, at most 6"},
        {"CFDI140224", Coverage::NotOffline,
         "needs the issuer's 'Retención' mark in the list of registered RFCs"},
        {"CFDI140225", Coverage::NotOffline,
         "needs the issuer's 'Retención' mark in the list of registered RFCs"},
    };
}

}  // namespace cfdi33::validation
