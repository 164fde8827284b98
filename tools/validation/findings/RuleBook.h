// The error matrices as the authority publishes them (rules/*.tsv, built into
// the programs, one per entry of the matrix list): each code with its node,
// attribute and message word for word, in the matrix's order. Findings take their message from
// here, so a message cannot drift from the authority's text.
#ifndef CFDI33_TOOLS_VALIDATION_RULEBOOK_H
#define CFDI33_TOOLS_VALIDATION_RULEBOOK_H

#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::validation {

struct RuleRow {
    std::string matrix;  // the matrix list's name: "general", "CFDI 4.0", "Pagos 2.0"
    std::string code;    // "CFDI40101", "CFDI140223", "CRP20201", "301"
    std::string node;    // "Concepto/Impuestos/Traslado"
    std::string attribute;
    std::string condition;  // how the rule is read, in English
    std::string message;    // the authority's text
    std::string needs;      // "none", "catalog c_Moneda", "l_RFC", "PAC confirmation", ...
    std::string agreement;  // "agree", or the transcription's notes
    size_t order = 0;       // position in the order a provider checks
};

// The matrices in the list's order (the general checks, CFDI 4.0, Pagos 2.0),
// each in its table's order.
const std::vector<RuleRow>& AllRules();
// Throws std::logic_error for a code that is in no matrix: a rule that
// reports an unknown code is a programming error.
const RuleRow& RuleFor(std::string_view code);

}  // namespace cfdi33::validation

#endif
