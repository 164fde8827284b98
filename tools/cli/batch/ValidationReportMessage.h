// A validation report carried from a worker process to the tool whole: its
// kind, findings, rules not checked and notes, so that a report made in a
// worker prints as one made in the tool.
#ifndef CFDI33_TOOLS_CLI_VALIDATIONREPORTMESSAGE_H
#define CFDI33_TOOLS_CLI_VALIDATIONREPORTMESSAGE_H

#include "cli/batch/ChannelMessage.h"

#include "validation/findings/Finding.h"

namespace cfdi33::cli {

void WriteReport(MessageWriter& message, const validation::ValidationReport& report);
validation::ValidationReport ReadReport(MessageReader& message);

}  // namespace cfdi33::cli

#endif
