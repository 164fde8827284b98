// The transport over cpprestsdk's http_client: the one used on Windows (WinHTTP
// underneath), selectable elsewhere. It waits on the calling thread while the
// client's own threads do the transfer.
#ifndef CFDI33_TRANSPORT_CPPRESTTRANSPORT_H
#define CFDI33_TRANSPORT_CPPRESTTRANSPORT_H

#include "transport/HttpTransport.h"

namespace CFDI33::Transport {

// The client offers no bound on the size of a reply's headers, so
// `max_header_bytes` is not applied. The time limits are kept by the transport
// itself; the client reports progress on body bytes only, so headers that keep
// coming count as silence and end at the idle time-out, at the latest at
// `attempt_timeout`.
class CppRestTransport : public HttpTransport {
public:
    explicit CppRestTransport(TransportLimits limits = {});

    HttpReply Post(const HttpPost& post, const BodyWanted& wanted) const override;

private:
    TransportLimits limits_;
};

}  // namespace CFDI33::Transport

#endif
