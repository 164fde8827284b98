// Maps the three service paths to their services: parses the JSON body,
// checks the token (unless its client address is made to wait after too many
// invalid ones), and turns refusals into "FAIL" replies.
#ifndef CFDI33_TOOLS_SANDBOX_ROUTER_H
#define CFDI33_TOOLS_SANDBOX_ROUTER_H

#include "sandbox/server/HttpExchange.h"
#include "sandbox/server/TokenThrottle.h"
#include "sandbox/services/CancellationService.h"
#include "sandbox/services/InformationService.h"
#include "sandbox/services/StampingService.h"
#include "sandbox/store/SandboxStore.h"
#include "sandbox/store/TokenStore.h"

namespace cfdi33::sandbox {

class Router {
public:
    Router(const TokenStore& tokens, SandboxStore& store, StampingService& stamping,
           CancellationService& cancellation, const InformationService& information);

    HttpResponseData Handle(const HttpRequestData& request);

private:
    const TokenStore& tokens_;
    SandboxStore& store_;
    StampingService& stamping_;
    CancellationService& cancellation_;
    const InformationService& information_;
    TokenThrottle throttle_;
};

// The service path a request target names: duplicate slashes collapsed, the
// query dropped, and anything before "/api/" (a base path of the caller's
// service address) ignored. Empty when it names none of the three.
std::string ServicePath(const std::string& target);

}  // namespace cfdi33::sandbox

#endif
