// One answer of the loopback server: a normal reply or one of the ways a
// server misbehaves that the clients' tests need.
#ifndef CFDI33_TESTS_SUPPORT_SCRIPTEDREPLY_H
#define CFDI33_TESTS_SUPPORT_SCRIPTEDREPLY_H

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace cfdi33::testing {

struct ScriptedReply {
    enum class Action {
        Reply,              // a normal HTTP reply built from the fields below
        CloseWithoutReply,  // reads the request, then closes the connection
        ResetAfterHeaders,  // status line + headers promising more body than sent, then RST
        NeverAnswer,        // reads the request and keeps the connection open until destruction
        Garbage,            // non-HTTP bytes, then close
    };
    Action action = Action::Reply;
    int status = 200;
    std::string content_type = "application/json";  // empty: no Content-Type header
    std::string body;
    std::vector<std::pair<std::string, std::string>> extra_headers;
    std::chrono::milliseconds delay{0};  // before answering
};

}  // namespace cfdi33::testing

#endif
