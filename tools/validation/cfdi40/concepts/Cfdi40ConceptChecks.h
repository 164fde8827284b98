// The concept family's checks, one node each, called in document order by
// CheckCfdi40Concepts, each with the records of the codes it decides, which
// the family gathers.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40CONCEPTCHECKS_H
#define CFDI33_TOOLS_VALIDATION_CFDI40CONCEPTCHECKS_H

#include "validation/cfdi40/concepts/Cfdi40ConceptFacts.h"
#include "validation/checks/RuleContext.h"
#include "validation/checks/RuleFamily.h"

#include <libxml/tree.h>

#include <vector>

namespace cfdi33::validation {

// CFDI 4.0: Conceptos with their taxes, ACuentaTerceros, InformacionAduanera
// and Parte (CFDI40162 to CFDI40200, CFDI140223 to CFDI140228), and the
// document's Impuestos (CFDI40201 to CFDI40221).
void CheckCfdi40Concepts(RuleContext& context);
RuleFamily Cfdi40ConceptsFamily();
// The Concepto's own codes (CFDI40162 to CFDI40173, CFDI140226 to
// CFDI140228).
std::vector<RuleRecord> Cfdi40ConceptRecords();

// Concepto/Impuestos: Traslado and Retencion (CFDI40174 to CFDI40186,
// CFDI140224, CFDI140225).
void CheckConceptTaxes(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept);
std::vector<RuleRecord> Cfdi40ConceptTaxRecords();
// Concepto/ACuentaTerceros (CFDI40187 to CFDI40193, CFDI140223).
void CheckConceptThirdParty(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept);
std::vector<RuleRecord> Cfdi40ConceptThirdPartyRecords();
// InformacionAduanera of a Concepto or a Parte (CFDI40194, CFDI40195 or
// CFDI40199, CFDI40200).
void CheckCustomsEntries(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* owner,
                         const char* rules_code, const char* foreign_trade_code);
// The customs and Parte codes (CFDI40194 to CFDI40200).
std::vector<RuleRecord> Cfdi40ConceptCustomsRecords();
// Concepto/Parte (CFDI40196 to CFDI40200).
void CheckConceptParts(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept);
// The product key of a Concepto or Parte against c_ClaveProdServ, or by its
// pattern and division without a catalog database (CFDI40162, CFDI40196).
void CheckProductKey(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* element,
                     const char* code);
// The comprobante's Impuestos (CFDI40201 to CFDI40221).
void CheckDocumentTaxes(RuleContext& context, const Cfdi40Facts& facts);
std::vector<RuleRecord> Cfdi40DocumentTaxesRecords();

}  // namespace cfdi33::validation

#endif
