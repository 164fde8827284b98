// Sealing in worker processes, for batches of more than one job (see
// WorkerProcesses for why processes): each worker is forked once the CSD is
// open, compiles each transform it needs once, and checks each document
// against the rules before it seals it, with the validator forked along
// (its schemas compiled once, in the tool).
#ifndef CFDI33_TOOLS_CLI_SEALWORKERS_H
#define CFDI33_TOOLS_CLI_SEALWORKERS_H

#include "cli/batch/WorkerProcesses.h"
#include "cli/sealing/CheckedSealing.h"

#include <string_view>

namespace cfdi33::cli {

class SealWorkers {
public:
    // Forks count workers; call it before the batch's threads start. Throws
    // CliFailure when a worker cannot be made.
    SealWorkers(unsigned count, const CheckedSealing& sealing);

    // The batch threads that keep every worker busy.
    unsigned Threads() const { return workers_.Threads(); }

    // What CheckedSealing::Seal gives, sealed by the least busy worker: the
    // same bytes, and the same ValidationRefused or SealError when it
    // refuses. Any other failure of the worker throws std::runtime_error.
    // Safe from any number of threads.
    cfdi33::seal::SealedDocument Seal(std::string_view xml) const;

private:
    WorkerProcesses workers_;
};

}  // namespace cfdi33::cli

#endif
