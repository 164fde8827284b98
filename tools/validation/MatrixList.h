// The matrices this validator checks, each one entry: its name, its rule
// table under rules/ (compiled in), the documents it applies to and its
// families in the order they run. The rule book, the coverage document and
// the validator all read this list, so a new matrix is a folder and a row.
#ifndef CFDI33_TOOLS_VALIDATION_MATRIXLIST_H
#define CFDI33_TOOLS_VALIDATION_MATRIXLIST_H

#include "document/DocumentSchema.h"
#include "document/TaxDocument.h"
#include "validation/checks/RuleFamily.h"

#include <vector>

namespace cfdi33::validation {

// The general checks come before every matrix; a document's own matrix
// (CFDI 4.0) is what a document of its kind is checked against; a
// complement's (Pagos 2.0) runs when the document carries the complement.
enum class MatrixScope { GeneralChecks, Document, Complement };

struct MatrixEntry {
    const char* name;        // "CFDI 4.0": the rule book's and the coverage document's name
    const char* rule_table;  // "cfdi40-rules.tsv"
    MatrixScope scope;
    // The kinds of document it applies to, and, for a complement's matrix,
    // the complement's namespace, which the document must carry; null for
    // none.
    std::vector<document::DocumentKind> kinds;
    const char* complement;
    std::vector<RuleFamily> families;
};

// In the order a provider checks: the general checks, then each document's
// matrix, then the complements'.
const std::vector<MatrixEntry>& Matrices();

bool AppliesTo(const MatrixEntry& matrix, const document::TaxDocument& document);

}  // namespace cfdi33::validation

#endif
