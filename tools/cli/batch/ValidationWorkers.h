// Validating in worker processes, for batches of more than one job (see
// WorkerProcesses for why processes): each worker is forked once the
// validator is built (schemas compiled, catalogs and registry loaded) and
// checks the documents sent to it with the batch's options.
#ifndef CFDI33_TOOLS_CLI_VALIDATIONWORKERS_H
#define CFDI33_TOOLS_CLI_VALIDATIONWORKERS_H

#include "cli/batch/WorkerProcesses.h"

#include "validation/Validator.h"

#include <string_view>

namespace cfdi33::cli {

class ValidationWorkers {
public:
    // Forks count workers; call it before the batch's threads start. Throws
    // CliFailure when a worker cannot be made.
    ValidationWorkers(unsigned count, const validation::Validator& validator,
                      const validation::ValidationOptions& options);

    unsigned Threads() const { return workers_.Threads(); }

    // validator.Validate(xml, options) as the least busy worker gives it;
    // what it throws arrives as std::runtime_error with its message. Safe
    // from any number of threads.
    validation::ValidationReport Validate(std::string_view xml) const;

private:
    WorkerProcesses workers_;
};

}  // namespace cfdi33::cli

#endif
