// Pagos 2.0, revision B: the CFDI that carries the complement, then the
// complement node by node. The sink puts the findings in the matrix's order.
#include "pagos20/Pagos20Reading.h"
#include "pagos20/Pagos20RuleParts.h"
#include "RuleFamilies.h"

#include "XmlTreeReading.h"

namespace cfdi33::validation {

namespace {

const xmlNode* PaymentComplement(const document::TaxDocument& document) {
    for (const xmlNode* complement : document.Complements()) {
        if (const xmlNode* pagos = pagos20::Child(complement, "Pagos")) return pagos;
    }
    return nullptr;
}

}  // namespace

void CheckPagos20(RuleContext& context) {
    const xmlNode* pagos = PaymentComplement(context.document);
    if (pagos == nullptr) return;
    pagos20::CheckCarrier(context);
    pagos20::CheckTotals(context, pagos);
    for (const xmlNode* pago : pagos20::Children(pagos, "Pago")) {
        pagos20::CheckPayment(context, pago);
        pagos20::CheckRelatedDocuments(context, pago);
        pagos20::CheckPaymentTaxes(context, pago);
    }
}

}  // namespace cfdi33::validation
