// Starts one accepted connection of the listener. The plain and the TLS
// session are compiled in files of their own, since each instantiates the
// whole session for its stream.
#ifndef CFDI33_TOOLS_SANDBOX_HTTPSESSIONS_H
#define CFDI33_TOOLS_SANDBOX_HTTPSESSIONS_H

#include "sandbox/server/BodyMemory.h"
#include "sandbox/server/ConnectionOwner.h"
#include "sandbox/server/ConnectionSettings.h"
#include "sandbox/server/FaultPlan.h"
#include "sandbox/server/HttpExchange.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace cfdi33::sandbox {

// What every session of one listener shares; it outlives them all.
struct SessionShared {
    const HttpHandler& handler;
    FaultPlan& faults;
    const ConnectionSettings& settings;
    BodyMemory& body_memory;
    ConnectionOwner& owner;
};

void StartPlainHttpSession(const SessionShared& shared, const boost::asio::ip::address& client,
                           boost::asio::ip::tcp::socket socket);
void StartTlsHttpSession(const SessionShared& shared, const boost::asio::ip::address& client,
                         boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls);

}  // namespace cfdi33::sandbox

#endif
