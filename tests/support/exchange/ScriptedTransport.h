// A transport without a socket: it answers each post with the next reply of
// its script and keeps the posts it was handed, for the cases of retry,
// envelope and status logic that need no server.
#ifndef CFDI33_TESTS_SUPPORT_SCRIPTEDTRANSPORT_H
#define CFDI33_TESTS_SUPPORT_SCRIPTEDTRANSPORT_H

#include "transport/HttpTransport.h"

#include <deque>
#include <string>
#include <vector>

namespace cfdi33::testing {

class ScriptedTransport : public CFDI33::Transport::HttpTransport {
public:
    explicit ScriptedTransport(std::deque<CFDI33::Transport::HttpReply> script = {});

    // Past the script's end every post gets no reply.
    CFDI33::Transport::HttpReply Post(const CFDI33::Transport::HttpPost& post,
                                      const CFDI33::Transport::BodyWanted& wanted) const override;

    const std::vector<CFDI33::Transport::HttpPost>& Posts() const { return posts_; }

private:
    mutable std::deque<CFDI33::Transport::HttpReply> script_;
    mutable std::vector<CFDI33::Transport::HttpPost> posts_;
};

// A reply with a head and, when `wanted` would take it, a body.
CFDI33::Transport::HttpReply Reply(uint16_t status, std::string content_type = "application/json",
                                   std::string body = "{}");

CFDI33::Transport::HttpReply NoReply(std::string text);

}  // namespace cfdi33::testing

#endif
