// The Pagos 2.0 matrix (revision B): the CFDI that carries the complement,
// then the complement node by node, as one family.
#ifndef CFDI33_TOOLS_VALIDATION_PAGOS20MATRIX_H
#define CFDI33_TOOLS_VALIDATION_PAGOS20MATRIX_H

#include "validation/checks/RuleFamily.h"

#include <vector>

namespace cfdi33::validation {

void CheckPagos20(RuleContext& context);
std::vector<RuleFamily> Pagos20Families();

}  // namespace cfdi33::validation

#endif
