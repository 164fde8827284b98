// What the first step of an attempt's chain hands to the second: either the
// service's parsed reply or a local outcome (an HTTP status, a reply that is
// not JSON). The local outcome travels beside the reply, never inside it, so a
// reply of the service cannot pass itself off as one.
#ifndef CFDI33_CORE_EXCHANGEREPLY_H
#define CFDI33_CORE_EXCHANGEREPLY_H

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

#include <optional>

namespace CFDI33::Internal {

struct ExchangeReply {
    std::optional<StatusCodeInfo> local_error;
    web::json::value body;
};

ExchangeReply MakeLocalError(StatusCodeInfo status);
ExchangeReply MakeServiceReply(web::json::value body);

}  // namespace CFDI33::Internal

#endif
