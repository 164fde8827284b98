// Runs one task per item on a fixed number of worker threads; each item is
// taken at most once.
#ifndef CFDI33_TOOLS_CLI_BATCHRUNNER_H
#define CFDI33_TOOLS_CLI_BATCHRUNNER_H

#include <cstddef>
#include <functional>

namespace cfdi33::cli {

// task(index) for every index below count. on_done(index, done_so_far) is
// called after each task, one call at a time. A task must not throw. Once
// stop() is true no further item is taken; the tasks running then finish.
// Returns how many items were taken.
size_t RunBatch(size_t count, unsigned jobs, const std::function<void(size_t)>& task,
                const std::function<void(size_t, size_t)>& on_done = {},
                const std::function<bool()>& stop = {});

}  // namespace cfdi33::cli

#endif
