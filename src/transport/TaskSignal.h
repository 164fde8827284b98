// A wait on a task of the HTTP client that can end at a time point. The
// client's own waits end only when the task does, and a task whose completion
// rests on a callback that never comes (a cancelled WinHTTP transfer under
// some hosts, a time-out WinHTTP never fires) would hold the caller for ever.
#ifndef CFDI33_TRANSPORT_TASKSIGNAL_H
#define CFDI33_TRANSPORT_TASKSIGNAL_H

#include <pplx/pplxtasks.h>

#include <chrono>
#include <future>
#include <memory>

namespace CFDI33::Transport {

class TaskSignal {
public:
    // The continuation sees the task's exception, so that a task the caller
    // leaves behind does not end the process with an unobserved one.
    template <class T>
    explicit TaskSignal(const pplx::task<T>& task) {
        auto done = std::make_shared<std::promise<void>>();
        ended_ = done->get_future();
        task.then([done](const pplx::task<T>& ended) {
            try {
                ended.wait();
            } catch (...) {
                // The caller reads the outcome from the task itself.
            }
            done->set_value();
        });
    }

    bool EndedBy(std::chrono::steady_clock::time_point time) const {
        return ended_.wait_until(time) == std::future_status::ready;
    }

private:
    std::future<void> ended_;
};

}  // namespace CFDI33::Transport

#endif
