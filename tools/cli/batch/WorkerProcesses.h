// A batch's work in worker processes rather than threads. libxml2 2.9 takes
// one process-wide lock for every dictionary and hash table it makes,
// references or frees, and a parse plus a transform or a schema check does
// that about a dozen times a document: threads of one process queue on that
// lock from a few jobs on (13 threads sealed 2,000 documents in 434 ms,
// slower than 8 in 167 ms, against 718 ms for one). Each worker is a fork of
// the tool made once what it serves with is ready (a CSD opened, schemas
// compiled), so it holds that without making it again, and answers the
// requests the batch's threads send it in the order they come. Two threads
// share a worker, so that the next request is already waiting when one is
// done: a wake-up across processors costs about as much as a third of a seal.
#ifndef CFDI33_TOOLS_CLI_WORKERPROCESSES_H
#define CFDI33_TOOLS_CLI_WORKERPROCESSES_H

#include "handles/UniqueFd.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::cli {

class WorkerProcesses {
public:
    // The reply to one request, made in a worker; it must not throw (a
    // failure is a reply like any other).
    using Service = std::function<std::string(std::string_view request)>;

    // Forks count workers that answer with serve; call it before the batch's
    // threads start. work names the work in messages ("sealing"). Throws
    // CliFailure when a worker cannot be made.
    WorkerProcesses(unsigned count, const Service& serve, const std::string& work);
    // Ends the workers (their input closes) and waits for them.
    ~WorkerProcesses();
    WorkerProcesses(const WorkerProcesses&) = delete;
    WorkerProcesses& operator=(const WorkerProcesses&) = delete;

    // The batch threads that keep every worker busy.
    unsigned Threads() const { return static_cast<unsigned>(2 * workers_.size()); }

    // serve(request) as the least busy worker answers it. Throws
    // std::runtime_error when the worker ended before it answered. Safe from
    // any number of threads.
    std::string Call(std::string_view request) const;

private:
    // Replies come in the order of the requests: each request takes a ticket
    // as it is sent, and its thread reads the reply whose turn it is.
    struct Worker {
        handles::UniqueFd channel;
        pid_t pid = -1;
        std::mutex sending;
        std::uint64_t next_ticket = 0;
        std::mutex receiving;
        std::condition_variable turn;
        std::uint64_t serving = 0;
        std::atomic<unsigned> in_flight{0};
    };

    Worker& LeastBusy() const;

    std::vector<std::unique_ptr<Worker>> workers_;
    std::string work_;
};

}  // namespace cfdi33::cli

#endif
