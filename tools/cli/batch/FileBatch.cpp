/*
 * Runs a batch through RunBatch and turns its outcomes into printed records, a summary and an exit
 * code. Tasks on several threads fill results; the reporting callback, one call at a time, moves
 * each entry to outcomes and prints it. The summary and the exit code are then worked out from
 * outcomes alone. The summary looks up "result" and "file" by name in the records, so whatever
 * builds an outcome must use those field names.
 */
#include "cli/batch/FileBatch.h"

#include "cli/batch/BatchRunner.h"
#include "cli/batch/ProgressLine.h"
#include "cli/failures/ErrorFields.h"

#include <algorithm>
#include <iostream>

namespace cfdi33::cli {

FileOutcome FailedFile(const std::string& file, ExitCode code, const std::string& message,
                       Record extra) {
    FileOutcome outcome;
    outcome.attempted = true;
    outcome.code = code;
    outcome.record = {{"file", file}, {"result", "failed"}, {"exit_code", static_cast<int>(code)}};
    AddErrorFields(outcome.record, message);
    for (auto& field : extra) outcome.record.push_back(std::move(field));
    outcome.text = "failed   " + file + ": " + message;
    outcome.failure = file + ": " + message;
    return outcome;
}

// The code stays kExitOk, so the summary counts this file by its "result" and not among the
// failures, and it does not raise the exit code.
FileOutcome UnknownFile(const std::string& file) {
    FileOutcome outcome;
    outcome.attempted = true;
    outcome.record = {{"file", file}, {"result", "unknown"}};
    outcome.text = "unknown  " + file;
    return outcome;
}

std::vector<FileOutcome> RunFileBatch(size_t count, unsigned jobs, const BatchReporting& reporting,
                                      const std::function<FileOutcome(size_t)>& process,
                                      const std::function<void(const FileOutcome&)>& after_each,
                                      const std::function<bool()>& stop,
                                      const FileBatchAbandon& abandon) {
    // A task's result moves to outcomes when it is reported, so that a batch
    // being left never races a task still running.
    std::vector<FileOutcome> results(count);
    std::vector<FileOutcome> outcomes(count);
    ProgressLine progress(stderr, count);
    RecordPrinter& printer = reporting.printer;
    BatchAbandon leaving;
    // Without abandon.now, leaving stays empty, and RunBatch gets the same as its default.
    if (abandon.now) {
        leaving.now = abandon.now;
        leaving.leave = [&](const std::vector<size_t>& unfinished) {
            progress.Clear();
            abandon.leave(outcomes, unfinished);
        };
    }
    // Each task writes only its own element of a vector already at full size, so the tasks need no
    // lock between them.
    RunBatch(
        count, jobs, [&](size_t index) { results[index] = process(index); },
        [&](size_t index, size_t done) {
            outcomes[index] = std::move(results[index]);
            outcomes[index].record =
                WithKind(reporting.command + "_result", std::move(outcomes[index].record));
            const FileOutcome& outcome = outcomes[index];
            // The progress line goes first, or the warnings and the record would be written onto
            // its end; it is redrawn once they are out.
            progress.Clear();
            // The record carries the warnings too; on a JSON stream that is
            // stderr a plain line would not be JSON.
            if (!(printer.Json() && printer.WritesTo(std::cerr)))
                for (const std::string& warning : outcome.warnings)
                    std::cerr << "cfdi33: warning: " << warning << '\n';
            if (outcome.attempted &&
                (!reporting.quiet || printer.Json() || outcome.code != kExitOk))
                printer.Print(outcome.record, outcome.text);
            if (count > 1 && !reporting.quiet) progress.Update(done);
            // Comes after the printing, and also for an outcome that was not attempted.
            if (after_each) after_each(outcome);
        },
        stop, leaving);
    progress.Clear();
    return outcomes;
}

void PrintBatchSummary(const BatchReporting& reporting, const std::vector<FileOutcome>& outcomes,
                       const BatchStop& stop) {
    // Silence needs all of these at once: a JSON reader still gets its summary, and a batch that
    // stopped early still says so.
    if (reporting.quiet && !reporting.summary_when_quiet && !reporting.printer.Json() &&
        !stop.interrupted && stop.reason.empty())
        return;
    size_t done = 0, skipped = 0, not_attempted = 0;
    std::vector<Record> failures;
    Value::Strings unknown;
    std::string unknown_text;
    for (const FileOutcome& o : outcomes) {
        if (!o.attempted) {
            ++not_attempted;
            continue;
        }
        // An attempted outcome's record must hold a string "result": the field is used without a
        // check that it was found, and std::get throws on another type. The same goes for "file"
        // when the result is "unknown".
        const std::string& result = std::get<std::string>(FindField(o.record, "result")->Get());
        if (result == reporting.done_result) ++done;
        if (result == "skipped") ++skipped;
        if (result == "unknown") {
            const std::string& file = std::get<std::string>(FindField(o.record, "file")->Get());
            unknown.push_back(file);
            unknown_text += "  " + file + "\n";
        }
        // Judged by the code, not by "result", and the whole record is copied, so the summary's
        // "failures" repeats each failure with its fields.
        if (o.code != kExitOk) failures.push_back(o.record);
    }
    // Both sizes are taken before the vectors are moved into the summary, since the text below
    // still needs them.
    const size_t failed = failures.size();
    const size_t unknown_count = unknown.size();
    Record summary{{"kind", reporting.command + "_summary"},
                   {"total", static_cast<uint64_t>(outcomes.size())},
                   {reporting.done_result, static_cast<uint64_t>(done)},
                   {"skipped", static_cast<uint64_t>(skipped)},
                   {"failed", static_cast<uint64_t>(failed)},
                   {"not_attempted", static_cast<uint64_t>(not_attempted)},
                   {"unknown", static_cast<uint64_t>(unknown_count)},
                   {"interrupted", stop.interrupted},
                   {"stopped", stop.reason.empty() ? Value() : Value(stop.reason)},
                   {"failures", std::move(failures)},
                   {"unknown_files", std::move(unknown)}};
    // With done_result "stamped" and five outcomes, of which three are done, one failed and one
    // was never attempted, this gives "5 document(s): 3 stamped, 0 skipped, 1 failed, 1 not
    // attempted".
    std::string text = std::to_string(outcomes.size()) + " document(s): " + std::to_string(done) +
                       " " + reporting.done_result + ", " + std::to_string(skipped) + " skipped, " +
                       std::to_string(failed) + " failed";
    if (not_attempted > 0) text += ", " + std::to_string(not_attempted) + " not attempted";
    if (unknown_count > 0) text += ", " + std::to_string(unknown_count) + " of unknown outcome";
    // The failures were printed as they came; the summary only counts them.
    if (!unknown_text.empty()) {
        text += "\nOf unknown outcome (their calls were in flight, so they may have been " +
                reporting.done_result +
                "; a new run sends them again and takes what the service did):\n" + unknown_text;
    } else if (!stop.reason.empty()) {
        // The list of unknown files already ends in a newline; without that list the stop reason
        // needs one to start its own line.
        text += "\n";
    }
    if (!stop.reason.empty()) text += stop.reason + ": run the same command again to resume";
    reporting.printer.Print(summary, text);
}

// An interruption wins over any failure. Otherwise the codes are compared by value, so their
// numbering decides which failure a mixed batch reports; an empty batch gives kExitOk.
ExitCode BatchExitCode(const std::vector<FileOutcome>& outcomes, const BatchStop& stop) {
    if (stop.interrupted) return kExitInterrupted;
    ExitCode worst = kExitOk;
    for (const FileOutcome& o : outcomes) worst = std::max(worst, o.code);
    return worst;
}

BatchStop InterruptedStop() { return BatchStop{"interrupted", true}; }

ExitCode FinishBatch(const BatchReporting& reporting, const std::vector<FileOutcome>& outcomes,
                     const BatchStop& stop) {
    PrintBatchSummary(reporting, outcomes, stop);
    return BatchExitCode(outcomes, stop);
}

}  // namespace cfdi33::cli
