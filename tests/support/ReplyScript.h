// The loopback server's replies waiting for requests; filled by the test
// thread, drained by the server thread.
#ifndef CFDI33_TESTS_SUPPORT_REPLYSCRIPT_H
#define CFDI33_TESTS_SUPPORT_REPLYSCRIPT_H

#include "tests/support/ScriptedReply.h"

#include <deque>
#include <mutex>

namespace cfdi33::testing {

class ReplyScript {
public:
    void Enqueue(ScriptedReply reply);
    // Used when the queue is empty; initially a 500 with an empty body.
    void SetDefault(ScriptedReply reply);
    ScriptedReply Next();

private:
    std::mutex mutex_;
    std::deque<ScriptedReply> queue_;
    ScriptedReply default_ = InitialDefault();

    static ScriptedReply InitialDefault();
};

}  // namespace cfdi33::testing

#endif
