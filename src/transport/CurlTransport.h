// The transport over libcurl: one easy handle per post, nothing shared between
// posts, the transfer run on the calling thread.
#ifndef CFDI33_TRANSPORT_CURLTRANSPORT_H
#define CFDI33_TRANSPORT_CURLTRANSPORT_H

#include "transport/HttpTransport.h"

namespace CFDI33::Transport {

class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(TransportLimits limits = {});

    HttpReply Post(const HttpPost& post, const BodyWanted& wanted) const override;

private:
    TransportLimits limits_;
};

}  // namespace CFDI33::Transport

#endif
