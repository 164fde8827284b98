#include "cli/sealing/CheckedSealing.h"

#include "cli/output/ValidationRecord.h"

namespace cfdi33::cli {

cfdi33::seal::SealedDocument CheckedSealing::Seal(std::string_view xml) const {
    // Sealing first: what it refuses (an unreadable or stamped document, a
    // certificate not the issuer's) keeps its own reason and exit code.
    cfdi33::seal::SealedDocument sealed =
        cfdi33::seal::SealDocument(xml, certificate, key, transforms);
    // What is checked is what will be sent: the schema wants the seal's
    // attributes, which only the sealed document has.
    if (validator) {
        validation::ValidationReport report = validator->Validate(sealed.xml, validation);
        if (!report.Passed()) throw ValidationRefused(std::move(report));
    }
    return sealed;
}

}  // namespace cfdi33::cli
