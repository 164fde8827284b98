#include "validation/cfdi40/Cfdi40Matrix.h"

#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"
#include "validation/checks/CarriedComplements.h"

namespace cfdi33::validation {
namespace {

// Said once before the rules that look keys up: without a catalog database
// they take the catalog's pattern.
void NoteCatalogsWithoutData(RuleContext& context) {
    if (!context.catalogs.HasData("c_CodigoPostal"))
        context.sink.Note(
            "c_CodigoPostal checked by its pattern only: no catalog database given (--catalogs)");
    if (!context.catalogs.HasData("c_ClaveProdServ"))
        context.sink.Note(
            "c_ClaveProdServ checked by its pattern and division only: no catalog database given "
            "(--catalogs)");
}

// A Nómina complement is checked by its schema only until its matrix is an
// entry of the matrix list.
void NotePayrollUnchecked(RuleContext& context) {
    if (CarriesComplement(context.document, "http://www.sat.gob.mx/nomina12"))
        context.sink.Note(
            "the Nómina 1.2 matrix is not checked: its complement is checked by its schema only");
}

}  // namespace

std::vector<RuleFamily> Cfdi40Families() {
    return {
        {NoteCatalogsWithoutData, {}},
        Cfdi40FechaFamily(),
        Cfdi40AmountsFamily(),
        Cfdi40ComprobanteKeysFamily(),
        Cfdi40GlobalAndRelatedFamily(),
        Cfdi40EmisorFamily(),
        Cfdi40ReceptorFamily(),
        Cfdi40ConceptsFamily(),
        {NotePayrollUnchecked, {}},
        // The matrix's last row is no rule: the service's answer for what no
        // other code names.
        {nullptr,
         {{"CFDI40999", Coverage::NotOffline,
           "the provider's answer for what no other code names; never reported here"}}},
    };
}

}  // namespace cfdi33::validation
