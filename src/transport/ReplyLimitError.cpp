/*
 * Builds the exception for an oversized reply; part "body" and limit 1024 give "Reply body larger
 * than 1024 bytes".
 */
#include "transport/ReplyLimitError.h"

#include <CFDI33/CFDI33.h>

#include <string>

namespace CFDI33::Transport {

Internal::rest_service_exception ReplyLimitError(const char* part, std::size_t limit) {
    return Internal::rest_service_exception(
        std::string("Reply ") + part + " larger than " + std::to_string(limit) + " bytes",
        EXCHANGE_ERROR);
}

}  // namespace CFDI33::Transport
