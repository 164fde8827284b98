/*
 * Adds the validate subcommand, which checks documents and reports each as valid, invalid or
 * failed. RunValidate expands folders into a file list, builds one validator with its options, and
 * runs ValidateOne over the list through RunFileBatch. The check itself is passed in as a
 * function, so ValidateOne does not know whether it runs in this process or in a worker. The
 * workers are forked after the validator is complete and before the batch starts its threads, an
 * order that must be kept.
 */
#include "cli/commands/Commands.h"

#include "cli/batch/FileBatch.h"
#include "cli/batch/InterruptWatch.h"
#include "cli/batch/ValidationWorkers.h"
#include "cli/failures/CliFailure.h"
#include "cli/failures/ErrorFields.h"
#include "cli/files/DocumentFileRead.h"
#include "cli/files/FileAccess.h"
#include "cli/files/InputFolders.h"
#include "cli/options/ValidationSettings.h"
#include "cli/output/OutputOptions.h"
#include "cli/output/RecordPrinter.h"
#include "cli/output/ValidationRecord.h"
#include "cli/sealing/CsdFiles.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace cfdi33::cli {

namespace {

struct ValidateOptions {
    std::vector<std::string> inputs;
    ValidationSettings validation;
    // Stored as the negative flag and inverted when the validation options are made.
    bool no_seal_check = false;
    std::vector<std::string> stamp_certs;  // --stamp-cert, the stamps' certificates
    unsigned jobs = 1;
    bool json = false;
    bool quiet = false;
    bool verbose = false;
};

// The run's validator with its options, in this process or in a worker's.
using Check = std::function<validation::ValidationReport(std::string_view)>;

// An invalid document is a normal result with kExitInvalid, while a file that cannot be read or
// checked becomes a failed outcome. Both come back as values, so the batch goes on to the next
// file.
FileOutcome ValidateOne(const Check& check, ReportDetail detail, const std::string& file) {
    try {
        // The text read is a temporary that lasts until this statement ends. The check receives
        // only a view of it, so it must be finished with the text when it returns.
        const validation::ValidationReport report = check(ReadDocumentFile(file));
        FileOutcome outcome;
        outcome.attempted = true;
        outcome.record = {{"file", file}, {"result", report.Passed() ? "valid" : "invalid"}};
        if (!report.Passed()) {
            // Set for an invalid document only; a valid one keeps the default code and gets no
            // error fields.
            outcome.code = kExitInvalid;
            outcome.record.emplace_back("exit_code", static_cast<int>(kExitInvalid));
            AddErrorFields(outcome.record, RefusalMessage(report));
            outcome.failure = file + ": " + RefusalMessage(report);
        }
        // Added for valid documents too, so what the report noted about them reaches the record.
        AddReportFields(outcome.record, report);
        // A file that could not be read as a document has no kind to name.
        outcome.text = std::string(report.Passed() ? "valid    " : "invalid  ") + file +
                       (report.kind.empty() ? "" : "  " + report.kind) +
                       ReportLines(report, detail);
        return outcome;
    } catch (const CliFailure& failure) {
        return FailedFile(file, failure.Code(), failure.what());
    } catch (const std::exception& error) {
        return FailedFile(file, kExitLocalError, error.what());
    }
}

int RunValidate(const ValidateOptions& options) {
    const InterruptWatch interrupt;
    // The batch's indexes refer to this expanded list: one folder with five XML files counts as
    // five documents.
    const std::vector<std::string> files = ExpandInputFolders(options.inputs);
    if (files.empty()) throw CliFailure(kExitUsage, "no XML document in the folders given");
    const auto validator = BuildValidator(options.validation);
    validation::ValidationOptions checks = OptionsFor(options.validation, !options.no_seal_check);
    // What its holder asks of a document: a draft is checked but for its
    // seal, a received one as it stood when it was stamped.
    checks.checked_for = validation::CheckedFor::Review;
    // Read before the batch begins, so a bad certificate path stops the command at once, and
    // before the workers are forked, so that they get the certificates too.
    for (const std::string& path : options.stamp_certs)
        checks.stamp_certificates.push_back(
            std::make_shared<const cfdi33::seal::Certificate>(ReadStampCertificate(path)));
    // More than one job validates in worker processes, forked here with the
    // validator built and before any thread of the batch exists.
    std::optional<ValidationWorkers> workers;
    // There are never more workers than files: -j 8 with 3 files gives 3, and with a single file
    // gives 1, which is checked in this process without forking.
    const auto job_count = static_cast<unsigned>(std::min<size_t>(options.jobs, files.size()));
    if (job_count > 1) workers.emplace(job_count, *validator, checks);
    // Holds references to workers, validator and checks, all locals of this function, so it must
    // not be kept beyond the run.
    const Check check = [&](std::string_view xml) {
        if (workers) return workers->Validate(xml);
        return validator->Validate(xml, checks);
    };
    // --verbose wins when --quiet is given as well.
    const ReportDetail detail = options.verbose ? ReportDetail::Every
                                : options.quiet ? ReportDetail::Findings
                                                : ReportDetail::Summary;

    RecordPrinter printer(options.json, std::cout);
    BatchReporting reporting{printer, options.quiet, "validate", "valid"};
    // With --quiet a run without findings stays silent; the stamp command leaves this setting at
    // its default.
    reporting.summary_when_quiet = false;
    // Without workers one thread does all the checks. The empty argument is the after-each step,
    // which is not needed here: an interrupt alone stops the batch early.
    const std::vector<FileOutcome> outcomes = RunFileBatch(
        files.size(), workers ? workers->Threads() : 1, reporting,
        [&](size_t index) { return ValidateOne(check, detail, files[index]); }, {},
        [&] { return interrupt.Requested(); });

    // The interrupt is asked about again here, so that the summary says when the list was cut
    // short.
    return FinishBatch(reporting, outcomes,
                       interrupt.Requested() ? InterruptedStop() : BatchStop{});
}

}  // namespace

// As with the other commands, the callback's shared pointer keeps the bound options alive until
// the parse, and exit_code must outlive it.
void AddValidateCommand(CLI::App& app, int& exit_code) {
    auto options = std::make_shared<ValidateOptions>();
    CLI::App* command = app.add_subcommand(
        "validate",
        "Check documents as the stamping service does: schema, seal and certificate, date "
        "window, the CFDI 4.0 and Pagos 2.0 error matrices; a draft (no seal yet) is checked "
        "but for its seal, a stamped document as it stood when it was stamped; prints each "
        "refusal with the authority's code and message, and in one line what could not be "
        "checked and which option would check it (-v: every rule and note; -q: only the "
        "documents with findings)");
    command
        ->add_option("documents", options->inputs,
                     "Documents to check: files, folders (their *.xml files) or - (standard "
                     "input)")
        ->required();
    // The upper limit applies to what is typed; RunValidate lowers the number further to the count
    // of files.
    command
        ->add_option("-j,--jobs", options->jobs,
                     "Documents checked at the same time, each job a worker process")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    command->add_flag("--no-seal-check", options->no_seal_check,
                      "Leave out the checks of the seal and the certificate (302-308); a draft, "
                      "without Sello, NoCertificado and Certificado, gets every other check "
                      "without it");
    command
        ->add_option("--stamp-cert", options->stamp_certs,
                     "The authority's stamping certificate a received document's SelloSAT is "
                     "checked with, chosen by its NoCertificadoSAT (may be given more than "
                     "once); without it the stamp's seal is not checked")
        // One file each time it is given, so the documents can follow it.
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    AddValidationOptions(*command, options->validation);
    UseLocalOptions(*command);
    command->callback([command, options, &exit_code] {
        TakeOutputFlags(*command, options->json, options->quiet);
        // Fetched separately because TakeOutputFlags fills in only json and quiet.
        options->verbose = GivenOutputFlags(*command).verbose;
        exit_code = RunValidate(*options);
    });
}

}  // namespace cfdi33::cli
