// "/api/Cancelacion": cancellation requests, status queries, pending
// requests and the receiver's accept/reject answers.
#ifndef CFDI33_TOOLS_SANDBOX_CANCELLATIONSERVICE_H
#define CFDI33_TOOLS_SANDBOX_CANCELLATIONSERVICE_H

#include "sandbox/store/Clock.h"
#include "sandbox/store/SandboxStore.h"
#include "sandbox/wire/WireRequest.h"

#include <cpprest/json.h>

namespace cfdi33::sandbox {

class CancellationService {
public:
    CancellationService(SandboxStore& store, const Clock& clock);

    // The whole reply; throws RequestRejected for a request it refuses.
    web::json::value Handle(const DocumentRequest& request);

private:
    web::json::value Cancel(const std::string& xml);
    web::json::value QueryStatus(const std::string& query);
    web::json::value ListPending(const std::string& receiver_rfc);
    web::json::value Answer(const std::string& xml);
    std::string Now() const;

    SandboxStore& store_;
    const Clock& clock_;
};

}  // namespace cfdi33::sandbox

#endif
