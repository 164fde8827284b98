#include "tests/support/ScriptedSession.h"
#include "tests/support/ScriptedSessions.h"

#include <memory>
#include <utility>

namespace cfdi33::testing {

void StartTlsSession(RequestLog& log, ReplyScript& script, boost::asio::ip::tcp::socket socket,
                     boost::asio::ssl::context& tls) {
    using scripted_session::Session;
    using scripted_session::TlsStream;
    std::make_shared<Session<TlsStream>>(log, script, TlsStream(std::move(socket), tls))->Start();
}

}  // namespace cfdi33::testing
