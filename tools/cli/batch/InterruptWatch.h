// SIGINT and SIGTERM during a batch: the first asks the batch to stop taking
// documents, so those in flight finish and the summary is printed; a second
// one ends the process at once.
#ifndef CFDI33_TOOLS_CLI_INTERRUPTWATCH_H
#define CFDI33_TOOLS_CLI_INTERRUPTWATCH_H

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace cfdi33::cli {

class InterruptWatch {
public:
    // Must be created before the threads of the batch, which inherit the
    // blocked signals; only the watch's own thread receives them. tell:
    // whether the first signal is told on stderr (not when stderr is a JSON
    // stream: the summary's "interrupted" tells it there).
    explicit InterruptWatch(bool tell = true);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool Requested() const { return requested_; }
    // Whether the first signal came at least this long ago.
    bool RequestedLongerThan(std::chrono::milliseconds wait) const;

private:
    void Wait();

    sigset_t signals_{};
    sigset_t previous_{};
    std::atomic<bool> requested_{false};
    std::atomic<std::chrono::steady_clock::rep> requested_at_{0};  // set before requested_
    std::atomic<bool> ending_{false};
    bool tell_ = true;
    std::thread waiter_;
};

}  // namespace cfdi33::cli

#endif
