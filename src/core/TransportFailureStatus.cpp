#include "core/TransportFailureStatus.h"

namespace CFDI33::Internal {

using Transport::TransportFailure;

StatusCodeInfo TransportFailureStatus(const TransportFailure& failure, const APIContext& context,
                                      const Platform::HostEncoding& encoding) {
    if (failure.kind == TransportFailure::Kind::NoReply) {
        return {TRANSIENT_HTTP_ERROR, WithoutAddressSecrets(failure.text, context, encoding)};
    }
    return {EXCHANGE_ERROR, failure.text};
}

}  // namespace CFDI33::Internal
