// Sealing in worker processes, for batches of more than one job. libxml2 2.9
// takes one process-wide lock for every dictionary and hash table it makes,
// references or frees, and a parse plus a transform does that about a dozen
// times a document: threads of one process queue on that lock from a few
// jobs on (13 threads sealed 2,000 documents in 434 ms, slower than 8 in
// 167 ms, against 718 ms for one). Each worker is a fork of the tool made once
// the CSD is open, so it holds the key and the certificate without reading
// them again; it compiles each transform it needs once, and seals the
// documents the batch's threads send it in the order they come. Two threads
// share a worker, so that the next document is already waiting when one is
// done: a wake-up across processors costs about as much as a third of a seal.
// A worker checks each document against the rules before it seals it, with
// the validator forked along (its schemas compiled once, in the tool).
#ifndef CFDI33_TOOLS_CLI_SEALWORKERS_H
#define CFDI33_TOOLS_CLI_SEALWORKERS_H

#include "sealing/CheckedSealing.h"
#include "handles/UniqueFd.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace cfdi33::cli {

class SealWorkers {
public:
    // Forks count workers; call it before the batch's threads start. Throws
    // CliFailure when a worker cannot be made.
    SealWorkers(unsigned count, const CheckedSealing& sealing);
    // Ends the workers (their input closes) and waits for them.
    ~SealWorkers();
    SealWorkers(const SealWorkers&) = delete;
    SealWorkers& operator=(const SealWorkers&) = delete;

    // The batch threads that keep every worker busy.
    unsigned Threads() const { return static_cast<unsigned>(2 * workers_.size()); }

    // What CheckedSealing::Seal gives, sealed by the least busy worker: the
    // same bytes, and the same ValidationRefused or SealError when it
    // refuses. Any other failure of the worker throws std::runtime_error.
    // Safe from any number of threads.
    cfdi33::seal::SealedDocument Seal(std::string_view xml) const;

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
};

}  // namespace cfdi33::cli

#endif
