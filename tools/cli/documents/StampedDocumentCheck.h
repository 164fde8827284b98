// The document stamp writes, checked against the schema of its kind before
// the tool says it is stamped: an insertion that broke the structure would
// otherwise hand the user a stamped document the authority refuses.
#ifndef CFDI33_TOOLS_CLI_STAMPEDDOCUMENTCHECK_H
#define CFDI33_TOOLS_CLI_STAMPEDDOCUMENTCHECK_H

#include "validation/catalogs/SchemaSet.h"

#include <string_view>

namespace cfdi33::cli {

// Raises CliFailure (local error) naming the first schema error. A kind the
// set holds no schema for passes.
void CheckStampedDocument(const validation::SchemaSet& schemas, std::string_view stamped);

}  // namespace cfdi33::cli

#endif
