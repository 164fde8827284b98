// Sealing one document as seal does it, in the tool's process or in a
// worker's: the document is first checked against the stamping service's
// rules (the seal checks left out: it has none yet), and one that would be
// refused is not signed.
#ifndef CFDI33_TOOLS_CLI_CHECKEDSEALING_H
#define CFDI33_TOOLS_CLI_CHECKEDSEALING_H

#include "CsdCredentials.h"
#include "DocumentSealer.h"
#include "OriginalStrings.h"
#include "Validator.h"

#include <string_view>

namespace cfdi33::cli {

struct CheckedSealing {
    const cfdi33::seal::Certificate& certificate;
    EVP_PKEY* key;
    const cfdi33::seal::OriginalStrings& transforms;
    const validation::Validator* validator;  // null: --no-validate
    validation::ValidationOptions validation;

    // Throws ValidationRefused for a document the rules refuse, SealError when
    // sealing refuses it.
    cfdi33::seal::SealedDocument Seal(std::string_view xml) const;
};

}  // namespace cfdi33::cli

#endif
