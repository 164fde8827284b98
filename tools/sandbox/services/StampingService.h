// "/api/Stamping": checks the document, issues (or repeats) its fiscal stamp
// and charges the account.
#ifndef CFDI33_TOOLS_SANDBOX_STAMPINGSERVICE_H
#define CFDI33_TOOLS_SANDBOX_STAMPINGSERVICE_H

#include "sandbox/services/SealCheck.h"
#include "sandbox/services/StampValidation.h"
#include "sandbox/signing/StampSigner.h"
#include "sandbox/store/Clock.h"
#include "sandbox/store/SandboxStore.h"
#include "sandbox/wire/WireRequest.h"

#include <cpprest/json.h>

#include <string>

namespace cfdi33::sandbox {

struct StampingSettings {
    std::string rfc_prov_certif;
    std::string leyenda;
    double acceptance_threshold = 1000.0;  // MXN; above it the receiver must accept a cancellation
};

class StampingService {
public:
    StampingService(SandboxStore& store, const StampSigner& signer, const Clock& clock,
                    const SealCheck& seal_check, const StampValidation& validation,
                    StampingSettings settings);

    // The whole reply; throws RequestRejected for a document it refuses.
    web::json::value Stamp(const std::string& account, const DocumentRequest& request);

private:
    SandboxStore& store_;
    const StampSigner& signer_;
    const Clock& clock_;
    const SealCheck& seal_check_;
    const StampValidation& validation_;
    StampingSettings settings_;
};

// Whether cancelling the document needs the receiver's answer: income
// documents above the threshold to a receiver other than the generic public
// or foreign RFC.
bool NeedsReceiverAcceptance(const std::string& voucher_type, const std::string& receiver_rfc,
                             double total_mxn, double threshold);

}  // namespace cfdi33::sandbox

#endif
