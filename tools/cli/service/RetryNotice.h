// Tells a person at a terminal that the service has not answered for a while
// and that the library is retrying, so a slow call is not mistaken for a hang.
#ifndef CFDI33_TOOLS_CLI_RETRYNOTICE_H
#define CFDI33_TOOLS_CLI_RETRYNOTICE_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace cfdi33::cli {

class RetryNotice {
public:
    // Says so once, on stream, when a call has been running for longer than
    // after; does nothing when stream is not a terminal or enabled is false.
    RetryNotice(std::FILE* stream, bool enabled,
                std::chrono::milliseconds after = std::chrono::seconds(5));
    ~RetryNotice();
    RetryNotice(const RetryNotice&) = delete;
    RetryNotice& operator=(const RetryNotice&) = delete;

    // Marks one call as running while it lives.
    class Call {
    public:
        explicit Call(RetryNotice& notice);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        RetryNotice& notice_;
        unsigned long id_;
    };

private:
    void Watch();

    std::FILE* stream_;
    std::chrono::milliseconds after_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<unsigned long, std::chrono::steady_clock::time_point> running_;
    unsigned long next_id_ = 0;
    bool said_ = false;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace cfdi33::cli

#endif
