// Runs one task per item on a fixed number of worker threads; each item is
// taken at most once.
#ifndef CFDI33_TOOLS_CLI_BATCHRUNNER_H
#define CFDI33_TOOLS_CLI_BATCHRUNNER_H

#include <cstddef>
#include <functional>
#include <vector>

namespace cfdi33::cli {

// A batch that may be left while tasks still run, for tasks that can block
// longer than anyone should wait (a library call pausing between attempts).
struct BatchAbandon {
    // Polled a few times a second once the batch runs.
    std::function<bool()> now;
    // Called once now() is true, with the items taken whose on_done has not
    // run, while on_done is held back for good; it must end the process.
    std::function<void(const std::vector<size_t>& unfinished)> leave;
};

// task(index) for every index below count. on_done(index, done_so_far) is
// called after each task, one call at a time. A task must not throw. Once
// stop() is true no further item is taken; the tasks running then finish,
// unless abandon says otherwise. Returns how many items were taken.
size_t RunBatch(size_t count, unsigned jobs, const std::function<void(size_t)>& task,
                const std::function<void(size_t, size_t)>& on_done = {},
                const std::function<bool()>& stop = {}, const BatchAbandon& abandon = {});

}  // namespace cfdi33::cli

#endif
