// The parts of the Pagos 2.0 matrix, one per node of the complement, which
// CheckPagos20 runs over a document that carries it, each with the records of
// the codes it decides.
#ifndef CFDI33_TOOLS_VALIDATION_PAGOS20RULEPARTS_H
#define CFDI33_TOOLS_VALIDATION_PAGOS20RULEPARTS_H

#include "validation/checks/RuleContext.h"
#include "validation/findings/RuleRecord.h"

#include <libxml/tree.h>

#include <vector>

namespace cfdi33::validation::pagos20 {

// CRP20101 to CRP20123: the Comprobante and its one Concepto.
void CheckCarrier(RuleContext& context);
std::vector<RuleRecord> CarrierRecords();
// CRP20201 to CRP20211, CRP20264, CRP20267 and CRP20273: Totales against
// every Pago.
void CheckTotals(RuleContext& context, const xmlNode* pagos);
std::vector<RuleRecord> TotalsRecords();
// CRP20212 to CRP20235, CRP20217 and CRP20276: one Pago's own attributes and
// its Monto against what it pays.
void CheckPayment(RuleContext& context, const xmlNode* pago);
std::vector<RuleRecord> PaymentRecords();
// CRP20236 to CRP20261, CRP20275, CRP20278 and CRP20279: the related
// documents of one Pago and their taxes (CRP20277 is how CheckPayment's
// margin takes a same-currency 1).
void CheckRelatedDocuments(RuleContext& context, const xmlNode* pago);
std::vector<RuleRecord> RelatedDocumentRecords();
// CRP20262 to CRP20274 but the three on Totales: one Pago's ImpuestosP against its related
// documents.
void CheckPaymentTaxes(RuleContext& context, const xmlNode* pago);
// Whether a row of the Pago's RetencionesP or TrasladosP (`wrapper`) is
// refused for its keys (CRP20262, CRP20263, CRP20270 to CRP20272): the totals
// of that kind are then not judged from it.
bool PaymentTaxKeysRefused(const RuleContext& context, const xmlNode* pago, const char* wrapper);
std::vector<RuleRecord> PaymentTaxRecords();

}  // namespace cfdi33::validation::pagos20

#endif
