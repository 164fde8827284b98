// What a connection tells the server that holds it: when it starts and stops
// waiting on its client, and when it ends. Called on any thread.
#ifndef CFDI33_TOOLS_SANDBOX_CONNECTIONOWNER_H
#define CFDI33_TOOLS_SANDBOX_CONNECTIONOWNER_H

#include "sandbox/server/WaitingConnections.h"

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace cfdi33::sandbox {

class ConnectionOwner {
public:
    // Returns the ticket that StoppedWaiting takes back. `since`: see
    // WaitingConnections::Add.
    virtual uint64_t StartedWaiting(Wait what, std::weak_ptr<WaitingConnection> connection,
                                    std::chrono::steady_clock::time_point since) = 0;
    virtual void StoppedWaiting(Wait what, uint64_t ticket) = 0;
    virtual void Ended(const boost::asio::ip::address& client) = 0;

protected:
    virtual ~ConnectionOwner() = default;
};

}  // namespace cfdi33::sandbox

#endif
