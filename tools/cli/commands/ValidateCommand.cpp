#include "commands/Commands.h"

#include "failures/CliFailure.h"
#include "failures/ErrorFields.h"
#include "files/DocumentFileRead.h"
#include "files/FileAccess.h"
#include "batch/FileBatch.h"
#include "files/InputFolders.h"
#include "batch/InterruptWatch.h"
#include "output/OutputOptions.h"
#include "output/RecordPrinter.h"
#include "output/ValidationRecord.h"
#include "sealing/ValidationSettings.h"

#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

struct ValidateOptions {
    std::vector<std::string> inputs;
    ValidationSettings validation;
    bool no_seal_check = false;
    unsigned jobs = 1;
    bool json = false;
    bool quiet = false;
};

FileOutcome ValidateOne(const validation::Validator& validator,
                        const validation::ValidationOptions& options, const std::string& file) {
    try {
        const validation::ValidationReport report =
            validator.Validate(ReadDocumentFile(file), options);
        FileOutcome outcome;
        outcome.attempted = true;
        outcome.record = {{"file", file}, {"result", report.Passed() ? "valid" : "invalid"}};
        if (!report.Passed()) {
            outcome.code = kExitInvalid;
            outcome.record.emplace_back("exit_code", static_cast<int>(kExitInvalid));
            AddErrorFields(outcome.record, RefusalMessage(report));
            outcome.failure = file + ": " + RefusalMessage(report);
        }
        AddReportFields(outcome.record, report);
        outcome.text = std::string(report.Passed() ? "valid    " : "invalid  ") + file + "  " +
                       report.kind + ReportLines(report);
        return outcome;
    } catch (const CliFailure& failure) {
        return FailedFile(file, failure.Code(), failure.what());
    } catch (const std::exception& error) {
        return FailedFile(file, kExitLocalError, error.what());
    }
}

int RunValidate(const ValidateOptions& options) {
    const InterruptWatch interrupt;
    const std::vector<std::string> files = ExpandInputFolders(options.inputs);
    if (files.empty()) throw CliFailure(kExitUsage, "no XML document in the folders given");
    const auto validator = BuildValidator(options.validation);
    const validation::ValidationOptions checks =
        OptionsFor(options.validation, !options.no_seal_check);

    RecordPrinter printer(options.json, std::cout);
    const BatchReporting reporting{printer, options.quiet, "validate", "valid"};
    const std::vector<FileOutcome> outcomes = RunFileBatch(
        files.size(), options.jobs, reporting,
        [&](size_t index) { return ValidateOne(*validator, checks, files[index]); }, {},
        [&] { return interrupt.Requested(); });

    return FinishBatch(reporting, outcomes,
                       interrupt.Requested() ? InterruptedStop() : BatchStop{});
}

}  // namespace

void AddValidateCommand(CLI::App& app, int& exit_code) {
    auto options = std::make_shared<ValidateOptions>();
    CLI::App* command = app.add_subcommand(
        "validate",
        "Check documents as the stamping service does before it stamps: schema, seal and "
        "certificate, date window, the CFDI 4.0 and Pagos 2.0 error matrices; prints each "
        "refusal with the authority's code and message");
    command
        ->add_option("documents", options->inputs,
                     "Documents to check: files, folders (their *.xml files) or - (standard "
                     "input)")
        ->required();
    command->add_option("-j,--jobs", options->jobs, "Documents checked at the same time")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    command->add_flag("--no-seal-check", options->no_seal_check,
                      "Leave out the checks of the seal and the certificate (302-308), for a "
                      "document not sealed yet");
    AddValidationOptions(*command, options->validation);
    UseLocalOptions(*command);
    command->callback([command, options, &exit_code] {
        TakeOutputFlags(*command, options->json, options->quiet);
        exit_code = RunValidate(*options);
    });
}

}  // namespace cfdi33::cli
