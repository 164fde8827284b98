// The tax authority's per-document codes in the acknowledgement and status
// documents of the cancellation process: what each means, and whether it
// refuses the document although the call itself succeeded.
#ifndef CFDI33_TOOLS_CLI_AUTHORITYCODES_H
#define CFDI33_TOOLS_CLI_AUTHORITYCODES_H

#include "cli/output/Record.h"

#include <cstddef>

namespace cfdi33::cli {

// Puts "<field>_meaning" after every coded field of a record made by
// ReadAcknowledgement (its lists included) and returns how many of the codes
// refuse a document. Codes of no known meaning count as refusals.
size_t ExplainAuthorityCodes(Record& acknowledgement);

}  // namespace cfdi33::cli

#endif
