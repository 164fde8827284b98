// A batch of files as stamp and seal run it: one outcome per file, printed as
// it comes with the progress line between them, then the summary and the list
// of failures; the worst outcome is the exit code.
#ifndef CFDI33_TOOLS_CLI_FILEBATCH_H
#define CFDI33_TOOLS_CLI_FILEBATCH_H

#include "cli/failures/ExitCode.h"
#include "cli/output/Record.h"
#include "cli/output/RecordPrinter.h"

#include <functional>
#include <string>
#include <vector>

namespace cfdi33::cli {

struct FileOutcome {
    bool attempted = false;
    bool transport_failure = false;  // the library gave up reaching the service
    bool refuses_every = false;      // a refusal the service would give every document
    ExitCode code = kExitOk;
    Record record;
    std::string text;
    std::string failure;                // for the closing list
    std::vector<std::string> warnings;  // for stderr, as the outcome is printed
};

FileOutcome FailedFile(const std::string& file, ExitCode code, const std::string& message,
                       Record extra = {});

// A document whose call was in flight when the batch was left: it may have
// been done by the service.
FileOutcome UnknownFile(const std::string& file);

// Why a batch ended before its last document; empty when it did not.
struct BatchStop {
    std::string reason;
    bool interrupted = false;
};

// The stop of a batch the user interrupted (Ctrl-C).
BatchStop InterruptedStop();

struct BatchReporting {
    RecordPrinter& printer;
    bool quiet = false;
    // "stamp", and the result of a document that went through: "stamped".
    std::string command;
    std::string done_result;
    // Quiet text ends with the summary; false: only when the batch was
    // stopped or interrupted (the exit code tells the rest).
    bool summary_when_quiet = true;
};

// Leaving a batch while calls are still running (see BatchAbandon):
// leave(outcomes, unfinished) gets the outcomes reported so far and the
// indexes of those still running, and must end the process.
struct FileBatchAbandon {
    std::function<bool()> now;
    std::function<void(std::vector<FileOutcome>&, const std::vector<size_t>&)> leave;
};

// outcomes[i] = process(i) on jobs threads. Each outcome's record gets the
// kind "<command>_result" and is printed when it is done (quiet text keeps the failures, JSON every
// record; one not attempted is not printed), then after_each(outcome) runs, one call at a time. No
// new file is taken once stop() is true.
std::vector<FileOutcome> RunFileBatch(size_t count, unsigned jobs, const BatchReporting& reporting,
                                      const std::function<FileOutcome(size_t)>& process,
                                      const std::function<void(const FileOutcome&)>& after_each,
                                      const std::function<bool()>& stop,
                                      const FileBatchAbandon& abandon = {});

void PrintBatchSummary(const BatchReporting& reporting, const std::vector<FileOutcome>& outcomes,
                       const BatchStop& stop);

// The highest code of the files, or the interruption's.
ExitCode BatchExitCode(const std::vector<FileOutcome>& outcomes, const BatchStop& stop);

// The summary printed, then the batch's exit code.
ExitCode FinishBatch(const BatchReporting& reporting, const std::vector<FileOutcome>& outcomes,
                     const BatchStop& stop);

}  // namespace cfdi33::cli

#endif
