/*
 * Runs the validator first, when there is one, and signs only after a passed report; a failed
 * report travels inside the thrown ValidationRefused.
 */
#include "CheckedSealing.h"

#include "ValidationRecord.h"

namespace cfdi33::cli {

cfdi33::seal::SealedDocument CheckedSealing::Seal(std::string_view xml) const {
    if (validator) {
        validation::ValidationReport report = validator->Validate(xml, validation);
        if (!report.Passed()) throw ValidationRefused(std::move(report));
    }
    return cfdi33::seal::SealDocument(xml, certificate, key, transforms);
}

}  // namespace cfdi33::cli
