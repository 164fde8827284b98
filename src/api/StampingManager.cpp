#include "api/GuardedCall.h"
#include "stamping/StampService.h"

namespace CFDI33 {

StatusCodeInfo StampingManager::StampCFDI(const APIContext& context, const StampingRequest& request,
                                          StampingRequestResult* result) {
    return Impl::GuardedCall([&] {
        Impl::StampService service(Impl::kEntryPointMaxAttempts, Impl::kEntryPointRetryDelayMs);
        return service.Execute(context, U("/api/Stamping"), &request, result);
    });
}

StatusCodeInfo StampingManager::CancelCFDI(const APIContext& context,
                                           const StampingRequest& request,
                                           StampingRequestResult* result) {
    return Impl::GuardedCall([&] {
        Impl::StampService service(Impl::kEntryPointMaxAttempts, Impl::kEntryPointRetryDelayMs);
        return service.Execute(context, U("/api/Cancelacion"), &request, result);
    });
}

}  // namespace CFDI33
