/*
 * A background thread looks through the start times of the calls in progress and prints one notice
 * when it finds one at least after_ old. Call objects add and remove those times under mutex_,
 * which also guards the two flags that end the thread. A Call must be gone before its RetryNotice,
 * since its destructor locks that object's mutex.
 */
#include "cli/service/RetryNotice.h"

#include "cli/output/TerminalLine.h"

namespace cfdi33::cli {

RetryNotice::RetryNotice(std::FILE* stream, bool enabled, std::chrono::milliseconds after)
    : stream_(stream), after_(after) {
    if (enabled && IsTerminal(stream)) watcher_ = std::thread([this] { Watch(); });
}

RetryNotice::~RetryNotice() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

RetryNotice::Call::Call(RetryNotice& notice) : notice_(notice) {
    std::lock_guard<std::mutex> lock(notice_.mutex_);
    id_ = notice_.next_id_++;
    notice_.running_.emplace(id_, std::chrono::steady_clock::now());
}

RetryNotice::Call::~Call() {
    std::lock_guard<std::mutex> lock(notice_.mutex_);
    notice_.running_.erase(id_);
}

void RetryNotice::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_ && !said_) {
        // A new Call does not signal wake_, so the quarter-second timeout is what gets its age
        // checked; with a 5 s delay the notice comes after about 5 to 5.25 s.
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        const auto now = std::chrono::steady_clock::now();
        for (const auto& [id, started] : running_) {
            if (now - started < after_) continue;
            std::fputs(LineEraser(stream_), stream_);
            std::fputs(
                "cfdi33: no usable answer from the service yet; the call is being retried "
                "(up to 6 attempts, 3 s apart)\n",
                stream_);
            std::fflush(stream_);
            said_ = true;
            break;
        }
    }
}

}  // namespace cfdi33::cli
