/*
 * Runs stamping and cancellation as the same exchange on two different paths. Each call makes its
 * own transport and service within GuardedCall, which turns any exception into a status.
 */
#include "api/GuardedCall.h"
#include "stamping/StampService.h"
#include "transport/HttpTransport.h"

namespace CFDI33 {

StatusCodeInfo StampingManager::StampCFDI(const APIContext& context, const StampingRequest& request,
                                          StampingRequestResult* result) {
    return Impl::GuardedCall([&] {
        const auto transport = Transport::MakeDefaultTransport();
        Impl::StampService service(*transport, Impl::kEntryPointMaxAttempts,
                                   Impl::kEntryPointRetryDelayMs);
        return service.Execute(context, U("/api/Stamping"), &request, result);
    });
}

// Differs from StampCFDI only in the path. The identical signature matters: the C interface passes
// either function through one function pointer type, so the two must change together.
StatusCodeInfo StampingManager::CancelCFDI(const APIContext& context,
                                           const StampingRequest& request,
                                           StampingRequestResult* result) {
    return Impl::GuardedCall([&] {
        const auto transport = Transport::MakeDefaultTransport();
        Impl::StampService service(*transport, Impl::kEntryPointMaxAttempts,
                                   Impl::kEntryPointRetryDelayMs);
        return service.Execute(context, U("/api/Cancelacion"), &request, result);
    });
}

}  // namespace CFDI33
