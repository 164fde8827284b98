/*
 * Worker threads draw indexes from a shared counter until it reaches count or stop() is true,
 * while the calling thread waits and polls whether to abandon the batch. One mutex guards the item
 * states, the done count and the number of running workers.
 */
#include "cli/batch/BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cfdi33::cli {

namespace {

enum class ItemState { Waiting, Running, Done };

}  // namespace

size_t RunBatch(size_t count, unsigned jobs, const std::function<void(size_t)>& task,
                const std::function<void(size_t, size_t)>& on_done,
                const std::function<bool()>& stop, const BatchAbandon& abandon) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> taken{0};
    std::mutex done_mutex;
    std::condition_variable worker_ended;
    std::vector<ItemState> states(count, ItemState::Waiting);  // under done_mutex
    size_t done = 0;
    size_t workers_running = 0;
    auto worker = [&] {
        while (!(stop && stop())) {
            // Each worker can push next past count once, so taken is counted separately for the
            // return value.
            const size_t index = next++;
            if (index >= count) break;
            ++taken;
            {
                std::lock_guard<std::mutex> lock(done_mutex);
                states[index] = ItemState::Running;
            }
            task(index);
            // Held through on_done, which keeps its calls one at a time and done_so_far rising by
            // one.
            std::lock_guard<std::mutex> lock(done_mutex);
            states[index] = ItemState::Done;
            ++done;
            if (on_done) on_done(index, done);
        }
        std::lock_guard<std::mutex> lock(done_mutex);
        --workers_running;
        worker_ended.notify_all();
    };
    // With 8 jobs and 3 items, 3 threads start; with no items, one starts and takes nothing.
    const size_t thread_count = std::clamp<size_t>(jobs, 1, std::max<size_t>(count, 1));
    std::vector<std::thread> threads;
    threads.reserve(thread_count);
    // Set before any thread starts, since a quick worker may decrement it at once.
    workers_running = thread_count;
    for (size_t i = 0; i < thread_count; ++i) threads.emplace_back(worker);
    {
        std::unique_lock<std::mutex> lock(done_mutex);
        while (workers_running > 0) {
            worker_ended.wait_for(lock, std::chrono::milliseconds(50));
            if (workers_running == 0 || !abandon.now) continue;
            // Released so that workers can record finished items while abandon.now() runs.
            lock.unlock();
            const bool leave = abandon.now();
            lock.lock();
            if (!leave) continue;
            std::vector<size_t> unfinished;
            for (size_t i = 0; i < count; ++i) {
                if (states[i] == ItemState::Running) unfinished.push_back(i);
            }
            // The lock stays held: no task still running reports afterwards.
            abandon.leave(unfinished);
        }
    }
    for (std::thread& t : threads) t.join();
    return taken;
}

}  // namespace cfdi33::cli
