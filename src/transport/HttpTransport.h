// The seam between the exchange and an HTTP library: one POST of a finished
// body to a checked address, and the reply as status, content type and bytes.
// A transport keeps nothing between posts and runs on the calling thread.
#ifndef CFDI33_TRANSPORT_HTTPTRANSPORT_H
#define CFDI33_TRANSPORT_HTTPTRANSPORT_H

#include "transport/TransportFailure.h"
#include "transport/TransportLimits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace CFDI33::Transport {

struct ProxyCredentials {
    std::string user;
    std::string password;
};

// All texts UTF-8. `url` and `proxy_url` have passed the address checks.
struct HttpPost {
    std::string url;
    std::string host;  // of `url`, without brackets; what the certificate must name
    std::optional<std::string> proxy_url;  // none: the platform's default proxy applies
    std::optional<ProxyCredentials> proxy_credentials;
    std::string body;  // sent as "application/json"
};

struct HttpReply {
    // Set when no reply the caller can read arrived; the rest is then unset.
    std::optional<TransportFailure> failure;
    uint16_t status = 0;
    std::string content_type;
    std::string body;  // empty unless the reply passed `BodyWanted`
};

HttpReply FailedReply(TransportFailure failure);

// Asked once the head of a reply is in; a body that is not wanted is not read.
using BodyWanted = std::function<bool(uint16_t status, const std::string& content_type)>;

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // A reply past one of the limits ends as a ReplyOverLimit failure.
    virtual HttpReply Post(const HttpPost& post, const BodyWanted& wanted) const = 0;
};

// The transport the library is built to use.
std::unique_ptr<HttpTransport> MakeDefaultTransport();

}  // namespace CFDI33::Transport

#endif
