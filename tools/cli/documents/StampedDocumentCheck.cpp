#include "cli/documents/StampedDocumentCheck.h"

#include "cli/documents/DocumentDetection.h"
#include "cli/failures/CliFailure.h"

namespace cfdi33::cli {

void CheckStampedDocument(const validation::SchemaSet& schemas, std::string_view stamped) {
    const document::TaxDocument document = ReadTaxDocument(stamped);
    const std::string kind = document.Schema().name;
    // Retenciones 1.0 has no schema in the set: the document model's checks
    // of the insertion are all it gets.
    if (!schemas.Covers(document.Kind())) return;
    const std::vector<validation::SchemaError> errors =
        schemas.Validate(document.Kind(), document.Tree());
    if (errors.empty()) return;
    const validation::SchemaError& first = errors.front();
    throw CliFailure(kExitLocalError, "the stamped document does not pass the schema of " + kind +
                                          " (" + first.node + ": " + first.message +
                                          "); it is not written");
}

}  // namespace cfdi33::cli
