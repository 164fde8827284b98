// A document that validation refused, as one file's outcome in a batch.
#ifndef CFDI33_TOOLS_CLI_REFUSEDFILE_H
#define CFDI33_TOOLS_CLI_REFUSEDFILE_H

#include "cli/batch/FileBatch.h"

#include "validation/findings/Finding.h"

#include <string>

namespace cfdi33::cli {

// A batch's failure like any other (exit code 7, the refusal as its error),
// with the report's fields for a script to read.
FileOutcome RefusedFile(const std::string& file, const validation::ValidationReport& report,
                        const std::string& listing_command);

}  // namespace cfdi33::cli

#endif
