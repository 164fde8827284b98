/*
 * Wraps a failure in a reply whose other fields keep their defaults.
 */
#include "transport/HttpTransport.h"

#include <utility>

namespace CFDI33::Transport {

HttpReply FailedReply(TransportFailure failure) {
    HttpReply reply;
    reply.failure = std::move(failure);
    return reply;
}

}  // namespace CFDI33::Transport
