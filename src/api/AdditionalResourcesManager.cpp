/*
 * Sends information requests to the service's /api/Information path. Each call builds its own
 * transport and service inside GuardedCall, so a failure while setting them up also comes back as
 * a status rather than an exception.
 */
#include "api/GuardedCall.h"
#include "resources/AdditionalResourcesService.h"
#include "transport/HttpTransport.h"

namespace CFDI33 {

StatusCodeInfo AdditionalResourcesManager::GetInformation(const APIContext& context,
                                                          const AdditionalResourcesRequest& request,
                                                          RESTServiceResult* result) {
    return Impl::GuardedCall([&] {
        const auto transport = Transport::MakeDefaultTransport();
        // The service is built on a reference to the transport, so the transport is declared first
        // and is destroyed last.
        Impl::AdditionalResourcesService service(*transport, Impl::kEntryPointMaxAttempts,
                                                 Impl::kEntryPointRetryDelayMs);
        return service.Execute(context, U("/api/Information"), &request, result);
    });
}

}  // namespace CFDI33
