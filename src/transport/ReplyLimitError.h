// The error of a reply that passed one of the transport's size limits: code 1,
// never retried, since the same server would send the same reply again.
#ifndef CFDI33_TRANSPORT_REPLYLIMITERROR_H
#define CFDI33_TRANSPORT_REPLYLIMITERROR_H

#include "core/RestServiceException.h"

#include <cstddef>

namespace CFDI33::Transport {

// part: "headers" or "body".
Internal::rest_service_exception ReplyLimitError(const char* part, std::size_t limit);

}  // namespace CFDI33::Transport

#endif
