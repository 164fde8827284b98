// The CFDI 4.0 matrix's families in the order they run: the header node by
// node, then the concepts and the document's taxes.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40MATRIX_H
#define CFDI33_TOOLS_VALIDATION_CFDI40MATRIX_H

#include "validation/checks/RuleFamily.h"

#include <vector>

namespace cfdi33::validation {

std::vector<RuleFamily> Cfdi40Families();

}  // namespace cfdi33::validation

#endif
