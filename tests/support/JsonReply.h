// The scripted reply a JSON service gives: `body` with `status`.
#ifndef CFDI33_TESTS_SUPPORT_JSONREPLY_H
#define CFDI33_TESTS_SUPPORT_JSONREPLY_H

#include "tests/support/LoopbackServer.h"

#include <string>
#include <utility>

namespace cfdi33::testing {

inline ScriptedReply JsonReply(std::string body, int status = 200) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

}  // namespace cfdi33::testing

#endif
