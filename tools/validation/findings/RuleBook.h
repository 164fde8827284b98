// The error matrices as the authority publishes them (rules/*.tsv, built into
// the programs): each code with its node, attribute and message word for
// word, in the matrix's order. Findings take their message from here, so a
// message cannot drift from the authority's text.
#ifndef CFDI33_TOOLS_VALIDATION_RULEBOOK_H
#define CFDI33_TOOLS_VALIDATION_RULEBOOK_H

#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::validation {

enum class Matrix { General, Cfdi40, Pagos20 };

struct RuleRow {
    Matrix matrix;
    std::string code;  // "CFDI40101", "CFDI140223", "CRP20201", "301"
    std::string node;  // "Concepto/Impuestos/Traslado"
    std::string attribute;
    std::string condition;  // how the rule is read, in English
    std::string message;    // the authority's text
    std::string needs;      // "none", "catalog c_Moneda", "l_RFC", "PAC confirmation", ...
    std::string agreement;  // "agree", or the transcription's notes
    size_t order = 0;       // position in the order a provider checks
};

// The general checks first (301 to 308, 401 to 403), then CFDI 4.0 in its
// order (the ten-character CFDI1402xx codes after CFDI40222, CFDI40999 last),
// then Pagos 2.0.
const std::vector<RuleRow>& AllRules();
// Throws std::logic_error for a code that is in no matrix: a rule that
// reports an unknown code is a programming error.
const RuleRow& RuleFor(std::string_view code);

}  // namespace cfdi33::validation

#endif
