// One running sandbox: its state, its services and its listener, wired
// together from the options. Runs in-process (tests) or inside main.
#ifndef CFDI33_TOOLS_SANDBOX_SANDBOX_H
#define CFDI33_TOOLS_SANDBOX_SANDBOX_H

#include "sandbox/SandboxOptions.h"
#include "sandbox/server/FaultPlan.h"
#include "sandbox/server/HttpServer.h"
#include "sandbox/server/Router.h"
#include "sandbox/services/CancellationService.h"
#include "sandbox/services/InformationService.h"
#include "sandbox/services/SealCheck.h"
#include "sandbox/services/StampValidation.h"
#include "sandbox/services/StampingService.h"
#include "sandbox/signing/StampSigner.h"
#include "sandbox/store/Clock.h"
#include "sandbox/store/SandboxStore.h"
#include "sandbox/store/TokenStore.h"

#include <memory>
#include <string>

namespace cfdi33::sandbox {

class Sandbox {
public:
    // Starts listening before it returns. Throws std::runtime_error or
    // std::invalid_argument for options it cannot use (no tokens among them).
    explicit Sandbox(const SandboxOptions& options);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    std::string BaseUrl() const { return server_->BaseUrl(); }
    uint16_t Port() const { return server_->Port(); }
    const StampSigner& Signer() const { return signer_; }

    void Stop() { server_->Stop(); }

private:
    TokenStore tokens_;
    Clock clock_;
    StampSigner signer_;
    SandboxStore store_;
    InformationData data_;
    FaultPlan faults_;
    SealCheck seal_check_;
    StampValidation validation_;
    StampingService stamping_;
    CancellationService cancellation_;
    InformationService information_;
    Router router_;
    std::unique_ptr<HttpServer> server_;
};

}  // namespace cfdi33::sandbox

#endif
