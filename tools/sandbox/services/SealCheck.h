// Verifies a document's Sello against its cadena original before it is
// stamped, and refuses a mismatch as the tax authority does.
#ifndef CFDI33_TOOLS_SANDBOX_SEALCHECK_H
#define CFDI33_TOOLS_SANDBOX_SEALCHECK_H

#include "sandbox/services/SealCheckOptions.h"

#include "seal/transforms/OriginalStrings.h"

#include <memory>
#include <string>

namespace cfdi33::sandbox {

class SealCheck {
public:
    // Compiles the transforms of the stamped kinds at once, so a missing or
    // broken folder stops the start (SealError, a std::runtime_error).
    explicit SealCheck(const SealCheckOptions& options);

    // Throws RequestRejected ("CFDI40102", "CFDI33102", ...) when the seal
    // does not verify; does nothing when the check is off.
    void Require(const std::string& xml) const;

private:
    std::unique_ptr<seal::OriginalStrings> transforms_;  // null: check off
};

}  // namespace cfdi33::sandbox

#endif
