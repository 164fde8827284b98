/*
 * Sorts a failed post into two statuses: NoReply gives the transient code with masked text, any
 * other kind the exchange error.
 */
#include "core/TransportFailureStatus.h"

namespace CFDI33::Internal {

using Transport::TransportFailure;

StatusCodeInfo TransportFailureStatus(const TransportFailure& failure,
                                      const AddressSecrets& secrets) {
    if (failure.kind == TransportFailure::Kind::NoReply) {
        return {TRANSIENT_HTTP_ERROR, secrets.Masked(failure.text)};
    }
    return {EXCHANGE_ERROR, failure.text};
}

}  // namespace CFDI33::Internal
