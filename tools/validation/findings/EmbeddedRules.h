// The rule book's tables (rules/*.tsv), compiled in so every program carries
// the authority's messages without a data file.
#ifndef CFDI33_TOOLS_VALIDATION_EMBEDDEDRULES_H
#define CFDI33_TOOLS_VALIDATION_EMBEDDEDRULES_H

namespace cfdi33::validation {

extern const char* const kCfdi40RulesTsv;
extern const char* const kPagos20RulesTsv;

}  // namespace cfdi33::validation

#endif
