// Pagos 2.0, revision B: the CFDI that carries the complement, then the
// complement node by node. The sink puts the findings in the matrix's order.
#include "validation/pagos20/Pagos20Matrix.h"

#include "validation/pagos20/Pagos20Reading.h"
#include "validation/pagos20/Pagos20RuleParts.h"

#include "document/XmlTreeReading.h"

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

std::vector<RuleFamily> Pagos20Families() {
    RuleFamily payments{CheckPagos20, {}};
    for (auto part : {pagos20::CarrierRecords, pagos20::TotalsRecords, pagos20::PaymentRecords,
                      pagos20::RelatedDocumentRecords, pagos20::PaymentTaxRecords}) {
        const std::vector<RuleRecord> records = part();
        payments.records.insert(payments.records.end(), records.begin(), records.end());
    }
    return {
        payments,
        // The matrix's last row is no rule: the service's answer for what no
        // other code names.
        {nullptr,
         {{"CRP20999", Coverage::NotOffline,
           "the provider's answer for what no other code names; never reported here"}}},
    };
}

}  // namespace cfdi33::validation
