/*
 * Implements the stamp subcommand, which sends documents to a stamping service and stores each one
 * with the returned stamp inserted. RunStamp does all the checks that concern the whole batch
 * first, then lets RunFileBatch call StampOne for each input and closes with the summary and exit
 * code. StampOne turns the failures of one document into an outcome, so the others go on. Two
 * things end a batch early: an interrupt, or a run of documents that could not reach the service.
 * The output folder is the only record of progress, so running the command again skips what is
 * finished.
 */
#include "Commands.h"

#include "CliFailure.h"
#include "ConnectionOptions.h"
#include "DocumentDetection.h"
#include "FileAccess.h"
#include "FileBatch.h"
#include "FiscalStampElement.h"
#include "InterruptWatch.h"
#include "RetryNotice.h"
#include "RecordPrinter.h"
#include "ServiceAddress.h"
#include "ServiceOutcome.h"
#include "ServiceProbe.h"
#include "StampInsertion.h"
#include "StampOutputStore.h"
#include "Utf8Check.h"
#include "ValidationRecord.h"
#include "ValidationSettings.h"

#include <atomic>
#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

struct StampOptions {
    ConnectionOptions connection;
    std::vector<std::string> files;
    std::string out;
    unsigned jobs = 1;
    bool force = false;
    ValidationSettings validation;
};

// What the service would refuse is not sent: the full checks, the seal's too.
struct StampChecks {
    // Borrowed: RunStamp owns the validator and keeps it until the batch has ended.
    const validation::Validator* validator;  // null: --no-validate
    validation::ValidationOptions options;
};

// Takes one document from input to stored output, in order of cost: the earlier output, encoding,
// detection and validation come before the service call. It may run on several threads at once, so
// apart from the retry notice it shares only const objects.
FileOutcome StampOne(const Connection& connection, const StampOutputStore& store,
                     const StampChecks& checks, RetryNotice& notice, const std::string& file,
                     bool force) {
    try {
        const std::string document = ReadWholeFile(file);
        // Must come before the service call: this is what keeps a resumed batch from stamping a
        // finished document a second time.
        const PreviousOutput previous = store.Inspect(file, document);
        // Tested before force is looked at, so --force does not stamp a finished document again.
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
        // With force the document goes on as if there were no output, and the write at the end
        // replaces the old file.
        if (previous.state == PreviousOutput::State::Stale && !force) {
            return FailedFile(file, kExitLocalError,
                              "stale output: " + store.PathFor(file) +
                                  " holds another document than this input stamped; both are left "
                                  "as they are (remove it, or give --force to stamp again and "
                                  "replace it)");
        }
        RequireUtf8(file, document);
        const DetectedDocument detected = DetectDocument(document);
        // The input itself must be unstamped; this differs from the test above, which looks at the
        // output folder.
        if (detected.Stamped) {
            return FailedFile(file, kExitLocalError,
                              "already carries a fiscal stamp (UUID " + detected.StampUuid + ")");
        }
        if (checks.validator) {
            const validation::ValidationReport report =
                checks.validator->Validate(document, checks.options);
            if (!report.Passed()) return RefusedFile(file, report);
        }

        CFDI33::StampingRequest request;
        FillRequestHead(request, connection);
        request.DocumentType = detected.Type;
        request.XmlString = document;
        CFDI33::StampingRequestResult result;
        CFDI33::StatusCodeInfo status;
        {
            // Lives just as long as the service call, so the notice is tied to this document only
            // while its request is under way.
            const RetryNotice::Call call(notice);
            status = CFDI33::StampingManager::StampCFDI(connection.context, request, &result);
        }
        // A failed call keeps the service's own details: they are added to the record after the
        // usual failure fields.
        if (const ExitCode code = JudgeServiceCall(status, result); code != kExitOk) {
            Record fields;
            AddOutcomeFields(fields, status, result);
            FileOutcome outcome =
                FailedFile(file, code, DescribeFailure(status, result), std::move(fields));
            // Only this status counts towards stopping the batch; a document that the service
            // received and refused does not.
            outcome.transport_failure = status.Code == CFDI33::TRANSIENT_HTTP_ERROR;
            return outcome;
        }
        // A call judged successful can still lack a usable stamp, so both the kind of reply and
        // the UUID are tested before anything is written.
        if ((result.ResponseKind != CFDI33::TFD_1_1 && result.ResponseKind != CFDI33::TFD_1_0) ||
            result.Stamp.UUID.empty()) {
            return FailedFile(file, kExitServiceFail, "the service's reply holds no fiscal stamp");
        }

        // The stamp goes into the bytes exactly as they were read. StampOutputStore::Inspect
        // repeats this insertion to recognise finished work, so a change to the element's form or
        // its place makes existing outputs look stale.
        const std::string stamped =
            InsertFiscalStamp(document, BuildFiscalStampElement(result.Stamp, result.ResponseKind));
        // Written before the outcome is built, so "stamped" is reported only once the file is in
        // place; an error here ends in the handlers below.
        store.Write(file, stamped);

        FileOutcome outcome;
        outcome.attempted = true;
        outcome.record = {{"file", file},
                          {"result", "stamped"},
                          {"type", detected.Label},
                          {"uuid", result.Stamp.UUID},
                          {"fecha_timbrado", result.Stamp.FechaTimbrado},
                          {"output", store.PathFor(file)}};
        // The balance is left out of the record when the reply has none, rather than printed
        // empty.
        if (!result.InformacionSaldo.empty())
            outcome.record.emplace_back("saldo", result.InformacionSaldo);
        outcome.text =
            "stamped  " + file + "  " + result.Stamp.UUID + "  -> " + store.PathFor(file);
        return outcome;
    } catch (const CliFailure& failure) {
        // Keeps the exit code the failure was raised with; the handler below has none to keep and
        // reports a local error.
        return FailedFile(file, failure.Code(), failure.what());
    } catch (const std::exception& error) {
        return FailedFile(file, kExitLocalError, error.what());
    }
}

// The batch stops after this many documents in a row that could not reach the
// service: the next ones would only wait through the same retries.
constexpr int kTransportFailuresToStop = 3;

void RequireReachable(const Connection& connection) {
    // Through a proxy the tool cannot see the service itself; the calls will tell.
    if (!connection.context.ProxyHost.empty()) return;
    const ServiceAddress address = ParseServiceAddress(connection.context.ServiceUrl);
    // An empty result means reachable; otherwise it holds the reason, which goes into the message.
    if (const auto reason = ProbeService(address)) {
        throw CliFailure(kExitStatusError, "the service at " + ShowAddress(address) +
                                               " cannot be reached: " + *reason +
                                               "; nothing was sent");
    }
}

// In a folder, each output takes its input's file name.
void RequireFolderForNamedInputs(const StampOptions& options) {
    // For example, a/doc.xml and b/doc.xml would both be written to doc.xml in the output folder.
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
    if (const auto inside = FindInputInFolder(options.files, options.out)) {
        throw CliFailure(kExitUsage, "--out " + options.out + " is the folder of the input " +
                                         *inside +
                                         ": the stamped documents would replace the inputs");
    }
}

int RunStamp(const StampOptions& options) {
    // Declared first so that threads started later inherit its blocked signals, and so that it is
    // destroyed last, after the batch has ended.
    const InterruptWatch interrupt;
    const Connection connection = ResolveConnection(options.connection);
    if (options.out == "-") {
        if (options.files.size() != 1)
            throw CliFailure(kExitUsage, "-o - writes one stamped document to standard output; " +
                                             std::to_string(options.files.size()) +
                                             " were given: use --out DIR for many");
    } else {
        // Runs before the store is built, because the store creates the folder; a usage error thus
        // leaves no empty folder behind.
        RequireFolderForNamedInputs(options);
    }
    const StampOutputStore store(options.out);
    const auto validator = options.validation.skip ? nullptr : BuildValidator(options.validation);
    // The pointer is null when validation is skipped, which StampOne reads as no checks.
    const StampChecks checks{validator.get(), OptionsFor(options.validation, true)};
    // One failed probe ends the command before any document is sent.
    RequireReachable(connection);
    RecordPrinter printer(options.connection.json, ReportStreamFor(options.out));
    // The last value must equal the result StampOne puts in its record, since the summary counts
    // successes by comparing the two strings.
    const BatchReporting reporting{printer, options.connection.quiet, "stamp", "stamped"};
    RetryNotice notice(stderr, !options.connection.quiet);

    int transport_failures_in_a_row = 0;  // after_each runs one call at a time
    // Atomic, so the stop test can read it while another thread sets it.
    std::atomic<bool> give_up{false};
    const std::vector<FileOutcome> outcomes = RunFileBatch(
        options.files.size(), options.jobs, reporting,
        [&](size_t index) {
            return StampOne(connection, store, checks, notice, options.files[index], options.force);
        },
        [&](const FileOutcome& outcome) {
            // Counts in the order outcomes are reported, not in input order. Failure, failure,
            // success, failure gives 1, 2, 0, 1 and the batch goes on; three failures in a row
            // give 3 and set give_up, which nothing clears again.
            transport_failures_in_a_row =
                outcome.transport_failure ? transport_failures_in_a_row + 1 : 0;
            if (transport_failures_in_a_row >= kTransportFailuresToStop) give_up = true;
        },
        [&] { return give_up || interrupt.Requested(); });

    BatchStop stop;
    // An interrupt takes precedence when both happened, and BatchExitCode then returns its code
    // whatever the documents did. After a stop for transport failures, the exit code is still the
    // highest among the outcomes.
    if (interrupt.Requested()) {
        stop.interrupted = true;
        stop.reason = "interrupted";
    } else if (give_up) {
        stop.reason = "stopped after " + std::to_string(kTransportFailuresToStop) +
                      " documents in a row could not reach the service";
    }
    PrintBatchSummary(reporting, outcomes, stop);
    return BatchExitCode(outcomes, stop);
}

}  // namespace

void AddStampCommand(CLI::App& app, int& exit_code) {
    // The callback holds a share of the options, which keeps the variables bound below alive until
    // parsing is over and the command has run.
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
    // The range check rejects 0, so a batch has at least one worker.
    command->add_option("-j,--jobs", options->jobs, "Documents stamped at the same time")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    command->add_flag("--force", options->force,
                      "Stamp inputs whose file in --out holds another document, and replace it");
    AddValidationOptions(*command, options->validation);
    AddSkipValidationFlag(*command, options->validation, "sending it");
    AddConnectionOptions(*command, options->connection);
    command->callback([options, &exit_code] { exit_code = RunStamp(*options); });
}

}  // namespace cfdi33::cli
