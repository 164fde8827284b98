/*
 * Words a size failure: "headers" and 262144 give "Reply headers larger than 262144 bytes".
 */
#include "transport/TransportFailure.h"

namespace CFDI33::Transport {

TransportFailure ReplyOverLimit(const char* part, std::size_t limit) {
    return {TransportFailure::Kind::ReplyOverLimit,
            std::string("Reply ") + part + " larger than " + std::to_string(limit) + " bytes"};
}

}  // namespace CFDI33::Transport
