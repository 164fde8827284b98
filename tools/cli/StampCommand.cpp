#include "Commands.h"

#include "BatchRunner.h"
#include "CliFailure.h"
#include "ConnectionOptions.h"
#include "DocumentDetection.h"
#include "FileAccess.h"
#include "FiscalStampElement.h"
#include "ProgressLine.h"
#include "RecordPrinter.h"
#include "ServiceOutcome.h"
#include "StampInsertion.h"
#include "StampOutputStore.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace cfdi33cli {

namespace {

struct StampOptions {
    ConnectionOptions connection;
    std::vector<std::string> files;
    std::string out;
    unsigned jobs = 1;
    bool force = false;
};

struct FileOutcome {
    ExitCode code = kExitOk;
    Record record;
    std::string text;
    std::string failure;  // for the closing list
};

FileOutcome Failed(const std::string& file, ExitCode code, const std::string& message,
                   Record extra = {}) {
    FileOutcome outcome;
    outcome.code = code;
    outcome.record = {{"file", file},
                      {"result", "failed"},
                      {"exit_code", static_cast<int>(code)},
                      {"error", message}};
    for (auto& field : extra) outcome.record.push_back(std::move(field));
    outcome.text = "failed   " + file + ": " + message;
    outcome.failure = file + ": " + message;
    return outcome;
}

FileOutcome StampOne(const Connection& connection, const StampOutputStore& store,
                     const std::string& file, bool force) {
    try {
        const std::string document = ReadWholeFile(file);
        const PreviousOutput previous = store.Inspect(file, document);
        if (previous.state == PreviousOutput::kDone) {
            FileOutcome outcome;
            outcome.record = {{"file", file},
                              {"result", "skipped"},
                              {"uuid", previous.uuid},
                              {"output", store.PathFor(file)}};
            outcome.text = "skipped  " + file + "  " + previous.uuid + "  (already in " +
                           store.PathFor(file) + ")";
            return outcome;
        }
        if (previous.state == PreviousOutput::kStale && !force) {
            return Failed(file, kExitLocalError,
                          "stale output: " + store.PathFor(file) +
                              " holds another document than this input stamped; both are left "
                              "as they are (remove it, or give --force to stamp again and "
                              "replace it)");
        }
        const DetectedDocument detected = DetectDocument(document);
        if (detected.Stamped) {
            return Failed(file, kExitLocalError,
                          "already carries a fiscal stamp (UUID " + detected.StampUuid + ")");
        }

        CFDI33::StampingRequest request;
        FillRequestHead(request, connection);
        request.DocumentType = detected.Type;
        request.XmlString = document;
        CFDI33::StampingRequestResult result;
        const CFDI33::StatusCodeInfo status =
            CFDI33::StampingManager::StampCFDI(connection.context, request, &result);
        if (const ExitCode code = JudgeServiceCall(status, result); code != kExitOk) {
            Record fields;
            AddOutcomeFields(fields, status, result);
            return Failed(file, code, DescribeFailure(status, result), std::move(fields));
        }
        if ((result.ResponseKind != CFDI33::TFD_1_1 && result.ResponseKind != CFDI33::TFD_1_0) ||
            result.Stamp.UUID.empty()) {
            return Failed(file, kExitServiceFail, "the service's reply holds no fiscal stamp");
        }

        const std::string stamped =
            InsertFiscalStamp(document, BuildFiscalStampElement(result.Stamp, result.ResponseKind));
        store.Write(file, stamped);

        FileOutcome outcome;
        outcome.record = {{"file", file},
                          {"result", "stamped"},
                          {"type", detected.Label},
                          {"uuid", result.Stamp.UUID},
                          {"fecha_timbrado", result.Stamp.FechaTimbrado},
                          {"output", store.PathFor(file)}};
        if (!result.InformacionSaldo.empty())
            outcome.record.emplace_back("saldo", result.InformacionSaldo);
        outcome.text =
            "stamped  " + file + "  " + result.Stamp.UUID + "  -> " + store.PathFor(file);
        return outcome;
    } catch (const CliFailure& failure) {
        return Failed(file, failure.Code(), failure.what());
    } catch (const std::exception& error) {
        return Failed(file, kExitLocalError, error.what());
    }
}

void PrintSummary(RecordPrinter& printer, const std::vector<FileOutcome>& outcomes) {
    size_t stamped = 0, skipped = 0;
    std::vector<Record> failures;
    std::string failure_text;
    for (const FileOutcome& o : outcomes) {
        const std::string& result = std::get<std::string>(FindField(o.record, "result")->Get());
        if (result == "stamped") ++stamped;
        if (result == "skipped") ++skipped;
        if (o.code != kExitOk) {
            failures.push_back(o.record);
            failure_text += "  " + o.failure + "\n";
        }
    }
    Record summary{{"summary", "stamp"},
                   {"total", static_cast<uint64_t>(outcomes.size())},
                   {"stamped", static_cast<uint64_t>(stamped)},
                   {"skipped", static_cast<uint64_t>(skipped)},
                   {"failed", static_cast<uint64_t>(failures.size())},
                   {"failures", std::move(failures)}};
    std::string text = std::to_string(outcomes.size()) +
                       " document(s): " + std::to_string(stamped) + " stamped, " +
                       std::to_string(skipped) + " skipped, " +
                       std::to_string(outcomes.size() - stamped - skipped) + " failed";
    if (!failure_text.empty()) text += "\nFailures:\n" + failure_text;
    printer.Print(summary, text);
}

int RunStamp(const StampOptions& options) {
    const Connection connection = ResolveConnection(options.connection);
    if (const auto shared = FindSharedFileName(options.files)) {
        throw CliFailure(kExitUsage, "two input files are named " + *shared +
                                         ": their stamped documents would overwrite each other");
    }
    const StampOutputStore store(options.out);
    RecordPrinter printer(options.connection.json, std::cout);
    ProgressLine progress(stderr, options.files.size());
    std::vector<FileOutcome> outcomes(options.files.size());

    RunBatch(
        options.files.size(), options.jobs,
        [&](size_t index) {
            outcomes[index] = StampOne(connection, store, options.files[index], options.force);
        },
        [&](size_t index, size_t done) {
            progress.Clear();
            printer.Print(outcomes[index].record, outcomes[index].text);
            if (options.files.size() > 1) progress.Update(done);
        });
    progress.Clear();

    PrintSummary(printer, outcomes);
    ExitCode worst = kExitOk;
    for (const FileOutcome& o : outcomes) worst = std::max(worst, o.code);
    return worst;
}

}  // namespace

void AddStampCommand(CLI::App& app, int& exit_code) {
    auto options = std::make_shared<StampOptions>();
    CLI::App* command = app.add_subcommand(
        "stamp",
        "Stamp CFDI 3.3, CFDI 4.0 and Retenciones 1.0 documents and write them, stamp included, "
        "to --out");
    command->add_option("files", options->files, "Documents to stamp")->required();
    command->add_option("-o,--out", options->out, "Folder for the stamped documents")->required();
    command->add_option("-j,--jobs", options->jobs, "Documents stamped at the same time")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    command->add_flag("--force", options->force,
                      "Stamp inputs whose file in --out holds another document, and replace it");
    AddConnectionOptions(*command, options->connection);
    command->callback([options, &exit_code] { exit_code = RunStamp(*options); });
}

}  // namespace cfdi33cli
