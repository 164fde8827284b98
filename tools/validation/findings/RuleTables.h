// The rule tables of the rule book, one per matrix, in the order a provider
// checks: the general checks, then each document's matrix, then the
// complements'. The matrix list names its entries from these, so the rule
// book reads its tables without reaching up to the matrices' families.
#ifndef CFDI33_TOOLS_VALIDATION_RULETABLES_H
#define CFDI33_TOOLS_VALIDATION_RULETABLES_H

namespace cfdi33::validation {

struct RuleTable {
    const char* matrix;  // "CFDI 4.0": the rule book's and the coverage document's name
    const char* file;    // "cfdi40-rules.tsv", under rules/
};

inline constexpr RuleTable kGeneralRules{"general", "general-rules.tsv"};
inline constexpr RuleTable kCfdi40Rules{"CFDI 4.0", "cfdi40-rules.tsv"};
inline constexpr RuleTable kPagos20Rules{"Pagos 2.0", "pagos20-rules.tsv"};

inline constexpr RuleTable kRuleTables[] = {kGeneralRules, kCfdi40Rules, kPagos20Rules};

}  // namespace cfdi33::validation

#endif
