/*
 * Adds the stamp subcommand, which sends documents to the stamping service and writes each one
 * back with its fiscal stamp inserted. RunStamp checks the command line, prepares the connection,
 * output store, validator and schemas, and lets RunFileBatch call StampOne for each input, on
 * several jobs if asked. StampOne turns success and failure alike into a FileOutcome, and the
 * batch's after-each step reads those outcomes to decide whether going on makes sense. The jobs
 * share the atomic flags, the retry notice and the write gate, the last of which bars further
 * writes once an interrupted run is being left. A rerun with the same inputs skips what is already
 * stamped.
 */
#include "cli/commands/Commands.h"

#include "cli/batch/FileBatch.h"
#include "cli/batch/InterruptWatch.h"
#include "cli/batch/RefusedFile.h"
#include "cli/documents/DocumentDetection.h"
#include "cli/documents/FiscalStampElement.h"
#include "cli/documents/StampInsertion.h"
#include "cli/documents/StampedDocumentCheck.h"
#include "cli/documents/Utf8Check.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/DocumentFileRead.h"
#include "cli/files/FileAccess.h"
#include "cli/files/StampOutputStore.h"
#include "cli/files/WriteGate.h"
#include "cli/options/ValidationSettings.h"
#include "cli/output/DocumentTypeWireName.h"
#include "cli/output/RecordPrinter.h"
#include "cli/output/ValidationRecord.h"
#include "cli/service/CallTrace.h"
#include "cli/service/ConnectionOptions.h"
#include "cli/service/RetryNotice.h"
#include "cli/service/ServiceOutcome.h"
#include "cli/service/ServiceProbe.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace cfdi33::cli {

namespace {

struct StampOptions {
    // Not bound to options while parsing like the other fields, but filled by the callback just
    // before the run.
    ConnectionOptions connection;
    std::vector<std::string> files;
    // A folder, or "-" for standard output, which RunStamp accepts with exactly one input.
    std::string out;
    unsigned jobs = 1;
    bool force = false;
    ValidationSettings validation;
};

// What the service would refuse is not sent: the full checks, the seal's too.
struct StampChecks {
    // This and the schemas pointer are borrowed from shared pointers held in RunStamp, which must
    // outlive the batch.
    const validation::Validator* validator;  // null: --no-validate
    validation::ValidationOptions options;
    // Used to build the command shown with a refusal, the one that lists its findings.
    const ValidationSettings& settings;
    // What is written is checked against its schema whatever the options.
    const validation::SchemaSet* schemas;
};

// Called when no validator was built, since the written document needs its schemas even under
// --no-validate. A load error becomes a CliFailure, so the run ends with the local error code
// before a document is sent.
std::shared_ptr<const validation::SchemaSet> LoadSchemas() {
    try {
        return validation::SchemaSet::Load(validation::SchemaSet::DefaultFolder());
    } catch (const std::runtime_error& error) {
        throw CliFailure(kExitLocalError, error.what());
    }
}

// Handles one input from reading to writing, possibly at the same time as other calls on other
// files. Local tests come first, so that a file which is finished, stale, badly encoded, already
// stamped or invalid never costs a service call. Standard exceptions are turned into a failed
// outcome, so one bad file does not end the batch.
FileOutcome StampOne(const Connection& connection, const StampOutputStore& store,
                     const StampChecks& checks, RetryNotice& notice, WriteGate& gate,
                     const std::string& file, bool force) {
    try {
        const std::string document = ReadDocumentFile(file);
        // Compares the input with what the output folder already holds. Done means this very input
        // was stamped earlier, so it is reported as skipped with its UUID and no new stamp is
        // requested.
        const PreviousOutput previous = store.Inspect(file, document);
        if (previous.state == PreviousOutput::State::Done) {
            FileOutcome outcome;
            outcome.attempted = true;
            outcome.record = {{"file", file},
                              {"result", "skipped"},
                              {"uuid", previous.uuid},
                              {"output", store.PathFor(file)}};
            outcome.text = "skipped  " + file + "  " + previous.uuid + "  (already in " +
                           store.PathFor(file) + ")";
            return outcome;
        }
        // --force lifts this refusal only. An output in state Done was handled above and is
        // skipped even with --force.
        if (previous.state == PreviousOutput::State::Stale && !force) {
            return FailedFile(file, kExitLocalError,
                              "stale output: " + store.PathFor(file) +
                                  " holds another document than this input stamped; both are left "
                                  "as they are (remove it, or give --force to stamp again and "
                                  "replace it)");
        }
        RequireUtf8(file, document);
        // Runs with or without the validator: the request needs the type found here, and a
        // document that already has a stamp must not be sent again.
        const DetectedDocument detected = DetectDocument(document);
        if (detected.Stamped) {
            return FailedFile(file, kExitLocalError,
                              "already carries a fiscal stamp (UUID " + detected.StampUuid + ")");
        }
        if (checks.validator) {
            // Nothing has been sent yet at this point, so a document refused here has used no
            // stamp.
            const validation::ValidationReport report =
                checks.validator->Validate(document, checks.options);
            if (!report.Passed())
                return RefusedFile(file, report, ListingCommand(checks.settings, file, true));
        }

        CFDI33::StampingRequest request;
        FillRequestHead(request, connection);
        request.DocumentType = detected.Type;
        request.XmlString = document;
        CFDI33::StampingRequestResult result;
        CFDI33::StatusCodeInfo status;
        {
            // Lives for the service call alone; the closing brace ends it before the answer is
            // judged.
            const RetryNotice::Call call(notice);
            status = TracedCall(connection, "/api/Stamping", result, [&] {
                return CFDI33::StampingManager::StampCFDI(connection.context, request, &result);
            });
        }
        // Anything but kExitOk becomes a failed outcome carrying the service's own fields. The two
        // flags set below do not change this file's result; they tell RunStamp whether the
        // remaining files are worth trying.
        if (const ExitCode code = JudgeServiceCall(status, result); code != kExitOk) {
            Record fields;
            AddOutcomeFields(fields, status, result);
            FileOutcome outcome =
                FailedFile(file, code, DescribeFailure(status, result), std::move(fields));
            outcome.transport_failure = status.Code == CFDI33::TRANSIENT_HTTP_ERROR;
            outcome.refuses_every = RefusesEveryRequest(status, result);
            return outcome;
        }
        // A call judged successful must still bring a stamp of version 1.1 or 1.0 with a UUID,
        // because the insertion below relies on both.
        if ((result.ResponseKind != CFDI33::TFD_1_1 && result.ResponseKind != CFDI33::TFD_1_0) ||
            result.Stamp.UUID.empty()) {
            return FailedFile(file, kExitServiceFail, "the service's reply holds no fiscal stamp");
        }

        // The stamp goes into the same text that was sent, not into a document rebuilt from the
        // reply.
        const std::string stamped =
            InsertFiscalStamp(document, BuildFiscalStampElement(result.Stamp, result.ResponseKind));
        try {
            CheckStampedDocument(*checks.schemas, stamped);
        } catch (const CliFailure& failure) {
            // The service has issued the stamp: its UUID lets the user fetch it.
            return FailedFile(file, failure.Code(),
                              std::string(failure.what()) + " (UUID " + result.Stamp.UUID + ")");
        }
        {
            // Once the batch is being left the document stays unwritten and
            // of unknown outcome; the next run takes the service's stamp.
            const WriteGatePass pass(gate);
            if (!pass.Entered()) return UnknownFile(file);
            // Reached only while holding an entered pass, so no write begins after the gate was
            // found closed.
            store.Write(file, stamped);
        }

        FileOutcome outcome;
        outcome.attempted = true;
        outcome.record = {{"file", file},
                          {"result", "stamped"},
                          {"type", TextOrNull(DocumentTypeWireName(detected.Label))},
                          {"uuid", result.Stamp.UUID},
                          {"stamped_at", result.Stamp.FechaTimbrado},
                          {"output", store.PathFor(file)},
                          {"balance", TextOrNull(result.InformacionSaldo)}};
        outcome.text =
            "stamped  " + file + "  " + result.Stamp.UUID + "  -> " + store.PathFor(file);
        return outcome;
    } catch (const CliFailure& failure) {
        // Keeps the failure's own exit code; the handler below gives the local error code to
        // everything else.
        return FailedFile(file, failure.Code(), failure.what());
    } catch (const std::exception& error) {
        return FailedFile(file, kExitLocalError, error.what());
    }
}

// The batch stops after this many documents in a row that could not reach the
// service: the next ones would only wait through the same retries.
constexpr int kTransportFailuresToStop = 3;

// After Ctrl-C the calls in flight get this long to end; a call pausing
// between attempts inside the library would otherwise hold the run for many
// seconds.
constexpr std::chrono::milliseconds kInterruptGrace(500);

// The first error code of a failed document's record, for the stop reason.
std::string FirstErrorCode(const FileOutcome& outcome) {
    // Walks record, "errors" list, first entry, "code". A missing field, an empty list or a value
    // of another type gives an empty string, so a differently shaped record cannot make the stop
    // reason fail.
    const Value* errors = FindField(outcome.record, "errors");
    if (errors == nullptr) return {};
    const auto* list = std::get_if<std::vector<Record>>(&errors->Get());
    if (list == nullptr || list->empty()) return {};
    const Value* code = FindField(list->front(), "code");
    const auto* text = code ? std::get_if<std::string>(&code->Get()) : nullptr;
    return text ? *text : std::string();
}

// In a folder, each output takes its input's file name.
void RequireFolderForNamedInputs(const StampOptions& options) {
    // Only the last part of the path names the output: a/x.xml and b/x.xml would both be written
    // as x.xml, so the pair is refused before the first is stamped.
    if (const auto shared = FindSharedFileName(options.files)) {
        throw CliFailure(kExitUsage, "two input files are named " + *shared +
                                         ": their stamped documents would overwrite each other");
    }
    for (const std::string& file : options.files) {
        if (file == "-") {
            throw CliFailure(kExitUsage,
                             "in --out DIR each stamped document takes its input's file name, "
                             "and \"-\" (standard input) has none: give -o - to write the one "
                             "stamped document to standard output");
        }
    }
    // With --out docs and the input docs/a.xml, the stamped file would have the input's own path.
    if (const auto inside = FindInputInFolder(options.files, options.out)) {
        throw CliFailure(kExitUsage, "--out " + options.out + " is the folder of the input " +
                                         *inside +
                                         ": the stamped documents would replace the inputs");
    }
}

int RunStamp(const StampOptions& options) {
    // True when the JSON report occupies stderr. The interrupt watch, the trace and the retry
    // notice all follow it, since a plain line among them would break the JSON for its reader.
    const bool json_on_stderr = JsonTakesStderr(options.connection.json, options.out);
    const InterruptWatch interrupt(!json_on_stderr);
    Connection connection = ResolveConnection(options.connection);
    connection.trace_as_json = json_on_stderr;
    if (options.out == "-") {
        if (options.files.size() != 1)
            throw CliFailure(kExitUsage, "-o - writes one stamped document to standard output; " +
                                             std::to_string(options.files.size()) +
                                             " were given: use --out DIR for many");
    } else {
        RequireFolderForNamedInputs(options);
    }
    // Created after the usage checks, so a wrong command line ends before the output folder is
    // involved.
    StampOutputStore store(options.out);
    // Null under --no-validate, which StampOne reads as no checks before sending.
    const auto validator = options.validation.skip ? nullptr : BuildValidator(options.validation);
    // The validator's schemas when there is one: they are compiled once.
    const auto schemas = validator ? validator->Schemas() : LoadSchemas();
    const StampChecks checks{validator.get(), OptionsFor(options.validation, true),
                             options.validation, schemas.get()};
    // Asked once, after the local preparation and before the first document, so an unreachable
    // service is told once and not file by file.
    RequireReachable(connection);
    RecordPrinter printer(options.connection.json, ReportStreamFor(options.out));
    const BatchReporting reporting{printer, options.connection.quiet, "stamp", "stamped"};
    RetryNotice notice(stderr, !options.connection.quiet && !json_on_stderr);

    int transport_failures_in_a_row = 0;  // after_each runs one call at a time
    // Atomic because jobs on other threads may be running while these flags are set and read.
    std::atomic<bool> give_up{false};
    std::atomic<bool> refused_every{false};
    std::atomic<bool> account_refusal_kept{false};
    std::string refusal_code;  // of the first such refusal, set before refused_every
    WriteGate gate;
    FileBatchAbandon abandon;
    // Becomes true once an interrupt is older than the grace time: calls that end within 500 ms
    // are still reported normally, and after that the run is left through the function below.
    abandon.now = [&] { return interrupt.RequestedLongerThan(kInterruptGrace); };
    // Ends the process and never returns. The gate is closed first, so that a file listed below as
    // unknown is not written afterwards; then the unfinished entries are filled in, the summary is
    // printed and the lock is released for the next run.
    abandon.leave = [&](std::vector<FileOutcome>& so_far, const std::vector<size_t>& unfinished) {
        gate.Close();
        for (const size_t index : unfinished) so_far[index] = UnknownFile(options.files[index]);
        PrintBatchSummary(reporting, so_far, InterruptedStop());
        // Flushed by hand because _exit skips the flushing a normal exit does, and the summary
        // could be lost.
        std::cout.flush();
        std::fflush(stdout);
        std::fflush(stderr);
        // The calls still running are left inside the library; nothing of
        // theirs is written any more, and the folder is free for the run
        // that resumes.
        store.ReleaseLock();
        // A normal exit would run static destructors while other threads may still be working with
        // those objects.
        _exit(kExitInterrupted);
    };
    const std::vector<FileOutcome> outcomes = RunFileBatch(
        options.files.size(), options.jobs, reporting,
        [&](size_t index) {
            FileOutcome outcome = StampOne(connection, store, checks, notice, gate,
                                           options.files[index], options.force);
            // With several jobs, the documents sent alongside the first one the
            // account was refused for are refused alike: one message says it,
            // and those documents count as not attempted (the service did not
            // look at them; the next run sends them).
            if (outcome.refuses_every && account_refusal_kept.exchange(true)) return FileOutcome{};
            return outcome;
        },
        [&](const FileOutcome& outcome) {
            // Counts consecutive failures in the order the outcomes arrive here. Failure, failure,
            // success, failure gives 1, 2, 0, 1 and the batch goes on; three failures running give
            // 3 and set give_up.
            transport_failures_in_a_row =
                outcome.transport_failure ? transport_failures_in_a_row + 1 : 0;
            if (transport_failures_in_a_row >= kTransportFailuresToStop) give_up = true;
            if (outcome.refuses_every && !refused_every) {
                // Stored for the first refusal only and read again after RunFileBatch has
                // returned.
                refusal_code = FirstErrorCode(outcome);
                refused_every = true;
            }
        },
        [&] { return give_up || refused_every || interrupt.Requested(); }, abandon);

    BatchStop stop;
    // An interrupt is named first even if one of the other flags is set as well. If none applies,
    // stop stays at its default and FinishBatch receives no reason.
    if (interrupt.Requested()) {
        stop = InterruptedStop();
    } else if (refused_every) {
        stop.reason = "stopped after the service refused the account itself (" + refusal_code +
                      "), as it would every other document; once that is put right";
    } else if (give_up) {
        stop.reason = "stopped after " + std::to_string(kTransportFailuresToStop) +
                      " documents in a row could not reach the service";
    }
    return FinishBatch(reporting, outcomes, stop);
}

}  // namespace

// The options live in a shared pointer held by the callback, because CLI11 writes to the bound
// fields after this function has returned. exit_code is held by reference and must outlive the
// parse.
void AddStampCommand(CLI::App& app, int& exit_code) {
    auto options = std::make_shared<StampOptions>();
    CLI::App* command = app.add_subcommand(
        "stamp",
        "Stamp CFDI 3.3, CFDI 4.0 and Retenciones 1.0 documents and write them, stamp included, "
        "to --out");
    command->add_option("files", options->files, "Documents to stamp")->required();
    command
        ->add_option("-o,--out", options->out,
                     "Folder for the stamped documents (- for standard output, one document)")
        ->required();
    // Values outside 1 to 64 are refused while parsing, so RunStamp never sees 0 jobs.
    command->add_option("-j,--jobs", options->jobs, "Documents stamped at the same time")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    command->add_flag("--force", options->force,
                      "Stamp inputs whose file in --out holds another document, and replace it");
    AddValidationOptions(*command, options->validation);
    AddSkipValidationFlag(*command, options->validation, "sending it");
    UseConnectionOptions(*command);
    command->callback([command, options, &exit_code] {
        // The connection flags are complete only once parsing is done, so they are collected here
        // and not at registration.
        options->connection = GivenConnectionOptions(*command);
        exit_code = RunStamp(*options);
    });
}

}  // namespace cfdi33::cli
