// How a post ended without a reply the exchange can read, in the transport's
// own terms; the exchange decides what each kind means to the host.
#ifndef CFDI33_TRANSPORT_TRANSPORTFAILURE_H
#define CFDI33_TRANSPORT_TRANSPORTFAILURE_H

#include <cstddef>
#include <string>

namespace CFDI33::Transport {

struct TransportFailure {
    enum class Kind {
        NoReply,         // refused, reset, TLS refused, timed out: another attempt may fare better
        ReplyOverLimit,  // the same server would send the same reply again
        Unusable,        // the HTTP library could not set the transfer up
    };
    Kind kind = Kind::NoReply;
    std::string text;  // UTF-8; the library's own text may quote the address whole
};

// part: "headers", "header line" or "body".
TransportFailure ReplyOverLimit(const char* part, std::size_t limit);

}  // namespace CFDI33::Transport

#endif
