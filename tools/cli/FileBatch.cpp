/*
 * Runs a job for each file of a batch and turns the results into printed lines, a closing summary
 * and one exit code. RunFileBatch hands the work to RunBatch and keeps one outcome per index; that
 * vector then goes to PrintBatchSummary and BatchExitCode, with a BatchStop telling why the batch
 * ended early. FailedFile builds a failure in the shape the summary reads.
 */
#include "FileBatch.h"

#include "BatchRunner.h"
#include "ProgressLine.h"

#include <algorithm>
#include <iostream>

namespace cfdi33::cli {

FileOutcome FailedFile(const std::string& file, ExitCode code, const std::string& message,
                       Record extra) {
    FileOutcome outcome;
    outcome.attempted = true;
    outcome.code = code;
    outcome.record = {{"file", file},
                      {"result", "failed"},
                      {"exit_code", static_cast<int>(code)},
                      {"error", message}};
    // Extra fields follow the four fixed ones without a check for duplicate keys; FindField would
    // return the earlier one.
    for (auto& field : extra) outcome.record.push_back(std::move(field));
    outcome.text = "failed   " + file + ": " + message;
    outcome.failure = file + ": " + message;
    return outcome;
}

std::vector<FileOutcome> RunFileBatch(size_t count, unsigned jobs, const BatchReporting& reporting,
                                      const std::function<FileOutcome(size_t)>& process,
                                      const std::function<void(const FileOutcome&)>& after_each,
                                      const std::function<bool()>& stop) {
    // Sized up front, so each job fills its own slot without moving the others, and the results
    // keep input order whatever order the jobs finish in.
    std::vector<FileOutcome> outcomes(count);
    ProgressLine progress(stderr, count);
    RecordPrinter& printer = reporting.printer;
    RunBatch(
        count, jobs, [&](size_t index) { outcomes[index] = process(index); },
        [&](size_t index, size_t done) {
            const FileOutcome& outcome = outcomes[index];
            progress.Clear();
            for (const std::string& warning : outcome.warnings)
                std::cerr << "cfdi33: warning: " << warning << '\n';
            // Quiet drops only the text lines of successes: JSON records and failures are printed
            // regardless.
            if (!reporting.quiet || printer.Json() || outcome.code != kExitOk)
                printer.Print(outcome.record, outcome.text);
            if (count > 1 && !reporting.quiet) progress.Update(done);
            if (after_each) after_each(outcome);
        },
        stop);
    progress.Clear();
    return outcomes;
}

void PrintBatchSummary(const BatchReporting& reporting, const std::vector<FileOutcome>& outcomes,
                       const BatchStop& stop) {
    size_t done = 0, skipped = 0, not_attempted = 0;
    std::vector<Record> failures;
    std::string failure_text;
    for (const FileOutcome& o : outcomes) {
        if (!o.attempted) {
            ++not_attempted;
            continue;
        }
        // An attempted outcome must carry a result field that holds a string: FindField gives null
        // for a missing key, and std::get throws on another type.
        const std::string& result = std::get<std::string>(FindField(o.record, "result")->Get());
        if (result == reporting.done_result) ++done;
        if (result == "skipped") ++skipped;
        if (o.code != kExitOk) {
            failures.push_back(o.record);
            failure_text += "  " + o.failure + "\n";
        }
    }
    // Counted here because the vector is moved into the summary below.
    const size_t failed = failures.size();
    Record summary{{"summary", reporting.command},
                   {"total", static_cast<uint64_t>(outcomes.size())},
                   {reporting.done_result, static_cast<uint64_t>(done)},
                   {"skipped", static_cast<uint64_t>(skipped)},
                   {"failed", static_cast<uint64_t>(failed)},
                   {"not_attempted", static_cast<uint64_t>(not_attempted)},
                   {"interrupted", stop.interrupted},
                   {"stopped", stop.reason.empty() ? Value() : Value(stop.reason)},
                   {"failures", std::move(failures)}};
    std::string text = std::to_string(outcomes.size()) + " document(s): " + std::to_string(done) +
                       " " + reporting.done_result + ", " + std::to_string(skipped) + " skipped, " +
                       std::to_string(failed) + " failed";
    // Five files with two stamped, one skipped, one failed and one never started give "5
    // document(s): 2 stamped, 1 skipped, 1 failed, 1 not attempted".
    if (not_attempted > 0) text += ", " + std::to_string(not_attempted) + " not attempted";
    if (!failure_text.empty()) text += "\nFailures:\n" + failure_text;
    if (!stop.reason.empty()) {
        // The failure list already ends in a newline, so one is added only when there is no list.
        text += (failure_text.empty() ? "\n" : "") + stop.reason +
                ": run the same command again to resume";
    }
    reporting.printer.Print(summary, text);
}

ExitCode BatchExitCode(const std::vector<FileOutcome>& outcomes, const BatchStop& stop) {
    if (stop.interrupted) return kExitInterrupted;
    ExitCode worst = kExitOk;
    // The numeric order of ExitCode decides which failure wins, so renumbering its values changes
    // the result of a mixed batch.
    for (const FileOutcome& o : outcomes) worst = std::max(worst, o.code);
    return worst;
}

}  // namespace cfdi33::cli
