// Sealing one document as seal does it, in the tool's process or in a
// worker's: the sealed document is checked against the stamping service's
// rules too (the seal checks left out: the seal is the one just made), and
// one that would be refused is not given out.
#ifndef CFDI33_TOOLS_CLI_CHECKEDSEALING_H
#define CFDI33_TOOLS_CLI_CHECKEDSEALING_H

#include "seal/DocumentSealer.h"
#include "seal/credentials/CsdCredentials.h"
#include "seal/transforms/OriginalStrings.h"
#include "validation/Validator.h"

#include <string_view>

namespace cfdi33::cli {

struct CheckedSealing {
    const cfdi33::seal::Certificate& certificate;
    EVP_PKEY* key;
    const cfdi33::seal::OriginalStrings& transforms;
    const validation::Validator* validator;  // null: --no-validate
    validation::ValidationOptions validation;

    // Throws SealError when sealing refuses the document, ValidationRefused
    // when the rules do.
    cfdi33::seal::SealedDocument Seal(std::string_view xml) const;
};

}  // namespace cfdi33::cli

#endif
