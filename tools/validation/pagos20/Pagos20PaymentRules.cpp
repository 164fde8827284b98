// One Pago: its form of payment and the bank data it allows, its currency
// and exchange rate, and its Monto against the amounts it pays.
#include "validation/pagos20/Pagos20Limits.h"
#include "validation/pagos20/Pagos20Reading.h"
#include "validation/pagos20/Pagos20RuleParts.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <algorithm>
#include <initializer_list>
#include <regex>

namespace cfdi33::validation::pagos20 {

namespace {

using document::AttributeOf;
using document::HasAttribute;

bool OneOf(const std::string& value, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* key) { return value == key; });
}

// The forms of payment through a bank account, for the ordering account's
// data and for the beneficiary's.
constexpr std::initializer_list<const char*> kOrderingForms = {"02", "03", "04", "05",
                                                               "06", "28", "29"};
// Unlike the ordering list, this one lacks 06: under that form CtaOrdenante may be present, while
// CtaBeneficiario and RfcEmisorCtaBen are refused.
constexpr std::initializer_list<const char*> kBeneficiaryForms = {"02", "03", "04",
                                                                  "05", "28", "29"};

// Refuses an attribute that is present under a form of payment outside `forms`. Absence passes
// under any form, since these attributes are optional here.
void RefuseUnlessForm(RuleContext& context, const xmlNode* pago, const char* code,
                      const char* attribute, std::initializer_list<const char*> forms,
                      const char* expected) {
    if (!HasAttribute(pago, attribute) || OneOf(AttributeOf(pago, "FormaDePagoP"), forms)) return;
    context.sink.Refuse(code, NodePath(pago), attribute, expected, AttributeOf(pago, attribute));
}

// Tests an account against the pattern its form of payment has in c_FormaPago on the catalog date.
// A missing attribute, a form the catalog does not hold and an empty pattern each end the check
// without a finding; an unknown form is not reported from here.
void CheckPattern(RuleContext& context, const xmlNode* pago, const char* code,
                  const char* attribute, const char* pattern_column) {
    if (!HasAttribute(pago, attribute)) return;
    const CatalogRow* form = context.catalogs.Find("c_FormaPago", AttributeOf(pago, "FormaDePagoP"),
                                                   context.catalog_date);
    if (form == nullptr) return;
    const std::string& pattern = form->Get(pattern_column);
    if (pattern.empty()) return;
    const std::string value = AttributeOf(pago, attribute);
    try {
        // regex_match needs the whole value to fit, so a pattern [0-9]{10}|[0-9]{18} takes ten or
        // eighteen digits but not eleven. Building the regex may throw, which is why it stays
        // inside the try.
        if (std::regex_match(value, std::regex("(?:" + pattern + ")"))) return;
    } catch (const std::regex_error&) {
        // A user catalog database may hold a pattern of another dialect.
        context.sink.NotChecked(code, "the c_FormaPago pattern " + pattern + " is not readable");
        // Without this return, a pattern that could not be read would also be reported as a
        // refusal of the account.
        return;
    }
    context.sink.Refuse(code, NodePath(pago), attribute, pattern, value);
}

// The payment-chain attributes come together with TipoCadPago or not at all.
void CheckPaymentChain(RuleContext& context, const xmlNode* pago) {
    // The presence of TipoCadPago alone decides what is asked of the other three attributes. Under
    // a form other than 03 it is refused and still counts as present, so its missing parts are
    // refused too.
    const bool chain = HasAttribute(pago, "TipoCadPago");
    if (chain && AttributeOf(pago, "FormaDePagoP") != "03") {
        context.sink.Refuse("CRP20229", NodePath(pago), "TipoCadPago",
                            "absent unless FormaDePagoP 03", AttributeOf(pago, "TipoCadPago"));
    }
    const struct {
        const char* attribute;
        const char* missing_code;
        const char* extra_code;
    } parts[] = {{"CertPago", "CRP20230", "CRP20231"},
                 {"CadPago", "CRP20232", "CRP20233"},
                 {"SelloPago", "CRP20234", "CRP20235"}};
    // TipoCadPago with only CertPago gives CRP20232 and CRP20234; CertPago without TipoCadPago
    // gives CRP20231.
    for (const auto& part : parts) {
        const bool present = HasAttribute(pago, part.attribute);
        if (chain && !present) {
            context.sink.Refuse(part.missing_code, NodePath(pago), part.attribute, "present", "");
        } else if (!chain && present) {
            context.sink.Refuse(part.extra_code, NodePath(pago), part.attribute, "absent",
                                AttributeOf(pago, part.attribute));
        }
    }
}

void CheckBankData(RuleContext& context, const xmlNode* pago) {
    RefuseUnlessForm(context, pago, "CRP20221", "RfcEmisorCtaOrd", kOrderingForms,
                     "absent unless FormaDePagoP 02, 03, 04, 05, 06, 28 or 29");
    if (HasAttribute(pago, "RfcEmisorCtaOrd")) {
        const std::string rfc = AttributeOf(pago, "RfcEmisorCtaOrd");
        // The generic foreign RFC is not looked up in the registry; the name of the foreign bank
        // is required in its place.
        if (rfc == document::kForeignReceiverRfc) {
            if (!HasAttribute(pago, "NomBancoOrdExt")) {
                context.sink.Refuse("CRP20223", NodePath(pago), "NomBancoOrdExt", "present", "");
            }
        } else if (context.registry == nullptr) {
            // With no registry loaded the RFC can be neither confirmed nor refused, so the rule is
            // noted as not checked.
            context.sink.NotChecked("CRP20222",
                                    "needs the registry of RFCs (--registry) for RfcEmisorCtaOrd");
        } else if (context.registry->Find(rfc) == nullptr) {
            context.sink.Refuse("CRP20222", NodePath(pago), "RfcEmisorCtaOrd",
                                "an RFC of the registry", rfc);
        }
    }
    RefuseUnlessForm(context, pago, "CRP20224", "CtaOrdenante", kOrderingForms,
                     "absent unless FormaDePagoP 02, 03, 04, 05, 06, 28 or 29");
    // The patterns are tested whatever RefuseUnlessForm found, so one account can be refused both
    // for its form and for its pattern.
    CheckPattern(context, pago, "CRP20225", "CtaOrdenante", "patron_cuenta_ordenante");
    CheckPattern(context, pago, "CRP20226", "CtaBeneficiario", "patron_cuenta_beneficiario");
    RefuseUnlessForm(context, pago, "CRP20227", "RfcEmisorCtaBen", kBeneficiaryForms,
                     "absent unless FormaDePagoP 02, 03, 04, 05, 28 or 29");
    RefuseUnlessForm(context, pago, "CRP20228", "CtaBeneficiario", kBeneficiaryForms,
                     "absent unless FormaDePagoP 02, 03, 04, 05, 28 or 29");
    CheckPaymentChain(context, pago);
}

// Judges MonedaP and whether TipoCambioP fits it. XXX does not end the check: it is not MXN
// either, so without a rate it is refused CRP20214 as well as CRP20213.
void CheckCurrency(RuleContext& context, const xmlNode* pago) {
    const std::string currency = AttributeOf(pago, "MonedaP");
    if (currency == "XXX") {
        context.sink.Refuse("CRP20213", NodePath(pago), "MonedaP", "not XXX", currency);
    }
    const bool has_rate = HasAttribute(pago, "TipoCambioP");
    if (currency != "MXN") {
        if (!has_rate) {
            context.sink.Refuse("CRP20214", NodePath(pago), "TipoCambioP", "present", "");
        } else if (!HasAttribute(context.document.Root(), "Confirmacion")) {
            // The published rate is not at hand, so a written rate is only noted as not checked. A
            // Confirmacion on the root leaves even that note out.
            context.sink.NotChecked("CRP20216",
                                    "needs the exchange rate the authority publishes for the "
                                    "payment's date");
        }
        return;
    }
    const auto rate = DecimalAttribute(pago, "TipoCambioP");
    // In pesos the rate is required, so a missing one is refused with the same code as one other
    // than 1.
    if (!rate || *rate != Decimal::FromInteger(1)) {
        context.sink.Refuse("CRP20215", NodePath(pago), "TipoCambioP", "1",
                            AttributeOf(pago, "TipoCambioP"));
    }
}

// The Monto in pesos against the maximum c_TipoDeComprobante publishes for P,
// which only a confirmation key lets a document exceed.
void CheckMaximum(RuleContext& context, const xmlNode* pago, const Decimal& amount) {
    if (HasAttribute(context.document.Root(), "Confirmacion")) return;
    const CatalogRow* type =
        context.catalogs.Find("c_TipoDeComprobante", "P", context.catalog_date);
    // Without a row for P, or with a maximum that does not parse as a decimal, there is nothing to
    // compare and the rule stays silent.
    const auto maximum = type ? Decimal::Parse(type->Get("valor_maximo")) : std::nullopt;
    if (!maximum) return;
    const bool pesos = AttributeOf(pago, "MonedaP") == "MXN";
    const auto rate = DecimalAttribute(pago, "TipoCambioP");
    if (!pesos && !rate) return;  // CRP20214: no rate to take Monto to pesos
    // A Monto of 1000.00 at a TipoCambioP of 18.50 is compared as 18500 pesos. In pesos
    // TipoCambioP is left out of the product, so a wrong rate refused by CRP20215 does not distort
    // this check. A Monto equal to the maximum passes.
    const Decimal in_pesos = pesos ? amount : amount * *rate;
    if (in_pesos > *maximum) {
        context.sink.Refuse("CRP20220", NodePath(pago), "Monto",
                            "at most " + maximum->ToString() + " MXN, or a Confirmacion",
                            AttributeOf(pago, "Monto"));
    }
}

// What the related documents pay against Monto: the plain sum when all are
// in the payment's currency; otherwise the converted sum truncated to the
// currency's places, and when that exceeds Monto, Monto must lie between the
// sums of each amount's limits.
void CheckPaidTotal(RuleContext& context, const xmlNode* pago, const Decimal& amount,
                    int payment_decimals) {
    const std::string currency = AttributeOf(pago, "MonedaP");
    const auto documents = Children(pago, "DoctoRelacionado");
    // One document in another currency is enough to send all of them through the limits, those in
    // the payment's own currency included. With no documents this is false and the sum stays zero,
    // which a positive Monto covers.
    const bool mixed = std::any_of(documents.begin(), documents.end(), [&](const xmlNode* d) {
        return AttributeOf(d, "MonedaDR") != currency;
    });
    Decimal paid_sum;
    Decimal lower_sum;
    Decimal upper_sum;
    for (const xmlNode* related : documents) {
        const auto paid = DecimalAttribute(related, "ImpPagado");
        // One document without a readable ImpPagado ends the whole check, because a partial sum
        // cannot be held against Monto.
        if (!paid) return;
        if (!mixed) {
            paid_sum = paid_sum + *paid;
            continue;
        }
        const bool same = AttributeOf(related, "MonedaDR") == currency;
        // For a document in the payment's currency the written EquivalenciaDR is not read, so an
        // odd value there cannot shift the sums.
        const Decimal equivalence = same ? Decimal::FromInteger(1) : EquivalenceOf(related);
        // The 1 of a same-currency document is taken with ten places.
        const int places = same ? 10 : equivalence.Scale();
        // A same-currency ImpPagado of 100.00, with a currency of two decimals, gets the limits
        // 99.99 and 100.01: about 99.994999995 truncated and about 100.005000005 rounded half up.
        const auto limits = PaidAmountLimits(*paid, equivalence, places, payment_decimals);
        // An equivalence too small to give limits leaves the sums incomplete, so the total is not
        // judged. CheckPaidAmount answers NoLimits for that case.
        if (!limits) return;
        paid_sum = paid_sum + InPaymentCurrency(*paid, equivalence);
        lower_sum = lower_sum + limits->lower;
        upper_sum = upper_sum + limits->upper;
    }
    if (!mixed) {
        // Nothing was converted, so no margin applies. Payments of 400.00 and 600.00 need a Monto
        // of at least 1000.00; a larger Monto is accepted.
        if (paid_sum > amount) {
            context.sink.Refuse("CRP20217", NodePath(pago), "Monto",
                                "at least " + paid_sum.ToString() + " (the sum of ImpPagado)",
                                AttributeOf(pago, "Monto"));
        }
        return;
    }
    // The sum is truncated once, after adding, not document by document. At two places 1000.009
    // becomes 1000.00 and passes a Monto of 1000.00.
    if (paid_sum.Truncated(payment_decimals) <= amount) return;
    // Reached only when the converted sum exceeds Monto. If it is 1000.01 and the lower limits add
    // up to 999.98, a Monto of 999.98 still passes and 999.97 is refused.
    if (lower_sum <= amount && amount <= upper_sum) return;
    context.sink.Refuse("CRP20276", NodePath(pago), "Monto",
                        "between " + lower_sum.ToString() + " and " + upper_sum.ToString(),
                        AttributeOf(pago, "Monto"));
}

// Runs the checks that need Monto as a number; when it cannot be read as one, none of them runs. A
// Monto of zero or less is refused, yet its decimals and maximum are still checked.
void CheckAmount(RuleContext& context, const xmlNode* pago) {
    const auto amount = DecimalAttribute(pago, "Monto");
    if (!amount) return;
    if (*amount <= Decimal()) {
        context.sink.Refuse("CRP20218", NodePath(pago), "Monto", "greater than 0",
                            AttributeOf(pago, "Monto"));
    }
    const auto decimals = CurrencyDecimals(context, AttributeOf(pago, "MonedaP"));
    // When the currency's decimals are not known, this check and the paid total are both skipped.
    // With two decimals allowed, a Monto of 100.125 has a scale of 3 and is refused.
    if (decimals && amount->Scale() > *decimals) {
        context.sink.Refuse("CRP20219", NodePath(pago), "Monto",
                            "at most " + std::to_string(*decimals) + " decimals",
                            AttributeOf(pago, "Monto"));
    }
    CheckMaximum(context, pago, *amount);
    // What it pays is not judged against a Monto CRP20218 refuses.
    if (decimals && *amount > Decimal()) CheckPaidTotal(context, pago, *amount, *decimals);
}

}  // namespace

// Runs the checks of a single Pago, none of which stops the next. A form of 99 is refused here,
// and because neither list of bank forms holds it, any bank data restricted to those forms is
// refused too.
void CheckPayment(RuleContext& context, const xmlNode* pago) {
    if (AttributeOf(pago, "FormaDePagoP") == "99") {
        context.sink.Refuse("CRP20212", NodePath(pago), "FormaDePagoP", "not 99", "99");
    }
    CheckCurrency(context, pago);
    CheckAmount(context, pago);
    CheckBankData(context, pago);
}

// Holds a record for every code the checks above pass to the sink, so a code added there needs its
// line here. CRP20277 is the one record without a finding of its own: CheckPaidTotal applies it
// through the ten places of a same-currency 1.
std::vector<RuleRecord> PaymentRecords() {
    const Coverage checked = Coverage::Checked;
    return {
        {"CRP20212", checked, ""},
        {"CRP20213", checked, ""},
        {"CRP20214", checked, ""},
        {"CRP20215", checked, ""},
        // An instruction for CRP20276's margin rather than a refusal of its
        // own: a document that breaks it is refused CRP20276.
        {"CRP20277", Coverage::Partly,
         "applied in the margin formula of CRP20276, which takes a same-currency 1 with ten "
         "places however it is written (CRP20238 asks for \"1\"); a document that breaks it is "
         "refused CRP20276"},
        {"CRP20216", Coverage::NotOffline,
         "needs the exchange rate the authority publishes for the payment's date"},
        {"CRP20217", checked, ""},
        {"CRP20218", checked, ""},
        {"CRP20219", checked, "c_Moneda decimals"},
        {"CRP20220", checked, "c_TipoDeComprobante maximum for P, Monto times TipoCambioP"},
        {"CRP20221", checked, ""},
        {"CRP20222", Coverage::NeedsRegistry, "RfcEmisorCtaOrd in the registry of RFCs"},
        {"CRP20223", checked, ""},
        {"CRP20224", checked, ""},
        {"CRP20225", checked, "c_FormaPago pattern"},
        {"CRP20226", checked, "c_FormaPago pattern"},
        {"CRP20227", checked, ""},
        {"CRP20228", checked, ""},
        {"CRP20229", checked, ""},
        {"CRP20230", checked, ""},
        {"CRP20231", checked, ""},
        {"CRP20232", checked, ""},
        {"CRP20233", checked, ""},
        {"CRP20234", checked, ""},
        {"CRP20235", checked, ""},
        {"CRP20276", checked, "upper limit rounded half up, as the filling guide says"},
    };
}

}  // namespace cfdi33::validation::pagos20
