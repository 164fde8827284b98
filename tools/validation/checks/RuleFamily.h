// A family of rules: one check over a node of a matrix and the records of the
// codes it decides, declared in the family's own file.
#ifndef CFDI33_TOOLS_VALIDATION_RULEFAMILY_H
#define CFDI33_TOOLS_VALIDATION_RULEFAMILY_H

#include "validation/checks/RuleContext.h"
#include "validation/findings/RuleRecord.h"

#include <vector>

namespace cfdi33::validation {

struct RuleFamily {
    // Null for codes no family decides: 301, which the reading and the schema
    // answer before any family runs, and a matrix's catch-all.
    void (*check)(RuleContext& context);
    std::vector<RuleRecord> records;
};

}  // namespace cfdi33::validation

#endif
