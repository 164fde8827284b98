// The families of rules, each one node of the matrices, each adding what it
// finds to the context's sink and declaring the coverage of its codes.
#ifndef CFDI33_TOOLS_VALIDATION_RULEFAMILIES_H
#define CFDI33_TOOLS_VALIDATION_RULEFAMILIES_H

#include "RuleContext.h"
#include "findings/RuleCoverage.h"

#include <vector>

namespace cfdi33::validation {

// CFDI 4.0: Comprobante (CFDI40101 to CFDI40129, CFDI40222), InformacionGlobal,
// CfdiRelacionados, Emisor and Receptor (to CFDI40161), and the declaration of
// CFDI40999, the matrix's catch-all.
void CheckCfdi40Header(RuleContext& context);
std::vector<RuleCoverage> Cfdi40HeaderCoverage();

// CFDI 4.0: Conceptos with their taxes, ACuentaTerceros, InformacionAduanera
// and Parte (CFDI40162 to CFDI40200, CFDI140223 to CFDI140228), and the
// document's Impuestos (CFDI40201 to CFDI40221).
void CheckCfdi40Concepts(RuleContext& context);
std::vector<RuleCoverage> Cfdi40ConceptsCoverage();

// Pagos 2.0, revision B (CRP20101 to CRP20279, CRP20999), for a CFDI 4.0 of
// type P.
void CheckPagos20(RuleContext& context);
std::vector<RuleCoverage> Pagos20Coverage();

}  // namespace cfdi33::validation

#endif
