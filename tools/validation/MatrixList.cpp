/*
 * Builds the ordered table of matrices and decides which rows a document is checked against.
 * Matrices hands out the rows, and AppliesTo tests one row by document kind first, then by
 * complement. The row order is the order in which callers walk the matrices.
 */
#include "validation/MatrixList.h"

#include "validation/cfdi40/Cfdi40Matrix.h"
#include "validation/checks/CarriedComplements.h"
#include "validation/findings/RuleTables.h"
#include "validation/general/GeneralChecks.h"
#include "validation/pagos20/Pagos20Matrix.h"

#include <algorithm>

namespace cfdi33::validation {
namespace {

using document::DocumentKind;

std::vector<MatrixEntry> MakeMatrices() {
    return {
        {kGeneralRules.matrix,
         kGeneralRules.file,
         MatrixScope::GeneralChecks,
         {DocumentKind::Cfdi40, DocumentKind::Cfdi33},
         nullptr,
         GeneralFamilies()},
        {kCfdi40Rules.matrix,
         kCfdi40Rules.file,
         MatrixScope::Document,
         {DocumentKind::Cfdi40},
         nullptr,
         Cfdi40Families()},
        // Whatever the document's type: a document of another type that
        // carries the payment complement is refused by the complement's own
        // rules (CRP20101).
        {kPagos20Rules.matrix,
         kPagos20Rules.file,
         MatrixScope::Complement,
         {DocumentKind::Cfdi40},
         "http://www.sat.gob.mx/Pagos20",
         Pagos20Families()},
    };
}

}  // namespace

const std::vector<MatrixEntry>& Matrices() {
    // Built on the first call and shared after that; the language makes this initialization
    // thread-safe.
    static const std::vector<MatrixEntry> matrices = MakeMatrices();
    return matrices;
}

bool AppliesTo(const MatrixEntry& matrix, const document::TaxDocument& document) {
    if (std::find(matrix.kinds.begin(), matrix.kinds.end(), document.Kind()) == matrix.kinds.end())
        return false;
    // A null complement ends the test here: a Cfdi40 document without Pagos20 passes the first two
    // rows and fails the third.
    return matrix.complement == nullptr || CarriesComplement(document, matrix.complement);
}

}  // namespace cfdi33::validation
