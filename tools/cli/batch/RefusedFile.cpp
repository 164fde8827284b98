/*
 * Turns a validation report into a failed outcome by handing its fields to FailedFile as extras,
 * which puts them after the error fields in the record.
 */
#include "cli/batch/RefusedFile.h"

#include "cli/failures/ExitCode.h"
#include "cli/output/Record.h"
#include "cli/output/ValidationRecord.h"

#include <utility>

namespace cfdi33::cli {

FileOutcome RefusedFile(const std::string& file, const validation::ValidationReport& report,
                        const std::string& listing_command) {
    Record fields;
    AddReportFields(fields, report);
    return FailedFile(file, kExitInvalid, RefusalMessage(report, listing_command),
                      std::move(fields));
}

}  // namespace cfdi33::cli
