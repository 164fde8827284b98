#include "tests/support/ReplyScript.h"

#include <utility>

namespace cfdi33::testing {

ScriptedReply ReplyScript::InitialDefault() {
    ScriptedReply reply;
    reply.status = 500;
    reply.content_type.clear();
    return reply;
}

void ReplyScript::Enqueue(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(reply));
}

void ReplyScript::SetDefault(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(reply);
}

ScriptedReply ReplyScript::Next() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return default_;
    ScriptedReply next = std::move(queue_.front());
    queue_.pop_front();
    return next;
}

}  // namespace cfdi33::testing
