#include "tests/support/ScriptedSession.h"
#include "tests/support/ScriptedSessions.h"

#include <memory>
#include <utility>

namespace cfdi33::testing {

void StartPlainSession(RequestLog& log, ReplyScript& script, boost::asio::ip::tcp::socket socket) {
    using scripted_session::Session;
    std::make_shared<Session<boost::asio::ip::tcp::socket>>(log, script, std::move(socket))
        ->Start();
}

}  // namespace cfdi33::testing
