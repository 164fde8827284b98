// What a report could not check, told in one line: the rules not checked,
// counted by what would check them (the option their reason names, or the
// service they need), and the notes of checks made in part that an option
// would complete. The words come from the report's reasons and notes, so a
// new rule or note is summed up without a change here.
#ifndef CFDI33_TOOLS_CLI_UNCHECKEDSUMMARY_H
#define CFDI33_TOOLS_CLI_UNCHECKEDSUMMARY_H

#include "validation/findings/Finding.h"

#include <string>
#include <vector>

namespace cfdi33::cli {

// "not checked: 9 codes need --registry, 2 need --catalogs, 1 needs the
// authority's certificate status service; checked in part: 2 checks need
// --catalogs", the largest groups first; empty when the report has neither.
std::string UncheckedSummaryLine(const validation::ValidationReport& report);

// The notes the line does not sum up (those that name no option), to be
// printed as they are.
std::vector<std::string> NotesOutsideSummary(const validation::ValidationReport& report);

}  // namespace cfdi33::cli

#endif
