/*
 * Runs an accepted socket as an unencrypted session. The shared_ptr made here is gone once the
 * statement ends, so only references taken during Start can keep the session alive.
 */
#include "sandbox/server/HttpSession.h"
#include "sandbox/server/HttpSessions.h"

#include <memory>
#include <utility>

namespace cfdi33::sandbox {

void StartPlainHttpSession(const SessionShared& shared, const boost::asio::ip::address& client,
                           boost::asio::ip::tcp::socket socket) {
    using http_session::Session;
    std::make_shared<Session<boost::beast::tcp_stream>>(shared.handler, shared.faults,
                                                        shared.settings, shared.body_memory,
                                                        shared.owner, client, std::move(socket))
        ->Start();
}

}  // namespace cfdi33::sandbox
