// How a failure's message goes into a JSON object: "error" is its first line,
// "details" the lines under it (a service's error codes, say), so that a
// script shows "error" as one line and never has to cut indented text.
#ifndef CFDI33_TOOLS_CLI_ERRORFIELDS_H
#define CFDI33_TOOLS_CLI_ERRORFIELDS_H

#include "cli/output/Record.h"

#include <string>

namespace cfdi33::cli {

void AddErrorFields(Record& record, const std::string& message);

}  // namespace cfdi33::cli

#endif
