/*
 * Runs an accepted socket as a TLS session, differing from the plain start in the stream type and
 * in the TLS context passed last. Here too, only references taken during Start can keep the
 * session alive afterwards.
 */
#include "sandbox/server/HttpSession.h"
#include "sandbox/server/HttpSessions.h"

#include <boost/beast/ssl/ssl_stream.hpp>

#include <memory>
#include <utility>

namespace cfdi33::sandbox {

void StartTlsHttpSession(const SessionShared& shared, const boost::asio::ip::address& client,
                         boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls) {
    using http_session::Session;
    using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    std::make_shared<Session<TlsStream>>(shared.handler, shared.faults, shared.settings,
                                         shared.body_memory, shared.owner, client,
                                         std::move(socket), tls)
        ->Start();
}

}  // namespace cfdi33::sandbox
