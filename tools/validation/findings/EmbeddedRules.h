// The rule tables (every rules/*.tsv), compiled in so every program carries
// the authority's messages without a data file.
#ifndef CFDI33_TOOLS_VALIDATION_EMBEDDEDRULES_H
#define CFDI33_TOOLS_VALIDATION_EMBEDDEDRULES_H

#include <string_view>

namespace cfdi33::validation {

// The text of rules/`file_name`; throws std::logic_error when no such table
// was compiled in.
std::string_view EmbeddedRuleTable(std::string_view file_name);

}  // namespace cfdi33::validation

#endif
