#include "tests/support/exchange/ScriptedTransport.h"

#include <utility>

namespace cfdi33::testing {

using CFDI33::Transport::HttpReply;
using CFDI33::Transport::TransportFailure;

ScriptedTransport::ScriptedTransport(std::deque<HttpReply> script) : script_(std::move(script)) {}

HttpReply ScriptedTransport::Post(const CFDI33::Transport::HttpPost& post,
                                  const CFDI33::Transport::BodyWanted& wanted) const {
    posts_.push_back(post);
    if (script_.empty()) return NoReply("no more replies scripted");
    HttpReply reply = std::move(script_.front());
    script_.pop_front();
    // A real transport does not read a body the exchange does not want.
    if (!reply.failure && !wanted(reply.status, reply.content_type)) reply.body.clear();
    return reply;
}

HttpReply Reply(uint16_t status, std::string content_type, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.content_type = std::move(content_type);
    reply.body = std::move(body);
    return reply;
}

HttpReply NoReply(std::string text) {
    return CFDI33::Transport::FailedReply({TransportFailure::Kind::NoReply, std::move(text)});
}

}  // namespace cfdi33::testing
