/*
 * Builds the two kinds of reply; local_error is set for a local outcome and stays empty for a
 * service reply.
 */
#include "core/ExchangeReply.h"

#include <utility>

namespace CFDI33::Internal {

ExchangeReply MakeLocalError(StatusCodeInfo status) {
    ExchangeReply reply;
    reply.local_error = std::move(status);
    return reply;
}

ExchangeReply MakeServiceReply(web::json::value body) {
    ExchangeReply reply;
    reply.body = std::move(body);
    return reply;
}

}  // namespace CFDI33::Internal
