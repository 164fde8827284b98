/*
 * Hands out item indexes to threads through a shared atomic counter, while a mutex guards the
 * finished count and keeps on_done calls apart.
 */
#include "BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace cfdi33::cli {

size_t RunBatch(size_t count, unsigned jobs, const std::function<void(size_t)>& task,
                const std::function<void(size_t, size_t)>& on_done,
                const std::function<bool()>& stop) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> taken{0};
    std::mutex done_mutex;
    size_t done = 0;
    auto worker = [&] {
        while (!(stop && stop())) {
            // Each worker that runs out of items steps once past count, so taken, not next, gives
            // the result.
            const size_t index = next++;
            if (index >= count) break;
            ++taken;
            task(index);
            std::lock_guard<std::mutex> lock(done_mutex);
            ++done;
            if (on_done) on_done(index, done);
        }
    };
    // 0 jobs still give one thread, and 8 jobs for 3 items give three. The calling thread is one
    // of them.
    const size_t thread_count = std::clamp<size_t>(jobs, 1, std::max<size_t>(count, 1));
    std::vector<std::thread> threads;
    threads.reserve(thread_count - 1);
    for (size_t i = 1; i < thread_count; ++i) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
    return taken;
}

}  // namespace cfdi33::cli
