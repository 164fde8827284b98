// Where the rules put what they find. Findings are sorted into the
// provider's order at the end, so each family of rules may run in any order.
#ifndef CFDI33_TOOLS_VALIDATION_FINDINGSINK_H
#define CFDI33_TOOLS_VALIDATION_FINDINGSINK_H

#include "validation/findings/Finding.h"

#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::validation {

class FindingSink {
public:
    // The message comes from the rule book.
    void Refuse(std::string_view code, std::string node, std::string attribute,
                std::string expected, std::string found);
    // The rule applies but could not be decided; reported once per code.
    void NotChecked(std::string_view code, std::string reason);
    void Note(std::string note);

    // Findings and unchecked rules in the provider's order (stable within a
    // code: document order).
    ValidationReport TakeReport(std::string kind) &&;

private:
    std::vector<Finding> findings_;
    std::vector<UncheckedRule> unchecked_;
    std::vector<std::string> notes_;
};

}  // namespace cfdi33::validation

#endif
