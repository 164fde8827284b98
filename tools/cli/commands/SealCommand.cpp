#include "cli/commands/Commands.h"

#include "cli/batch/FileBatch.h"
#include "cli/batch/InterruptWatch.h"
#include "cli/batch/RefusedFile.h"
#include "cli/failures/CliFailure.h"
#include "cli/failures/SealFailure.h"
#include "cli/files/DocumentFileRead.h"
#include "cli/files/FileAccess.h"
#include "cli/files/GroupedFileWrites.h"
#include "cli/files/InputFolders.h"
#include "cli/files/OutputFolder.h"
#include "cli/files/OutputTarget.h"
#include "cli/options/ValidationSettings.h"
#include "cli/output/DocumentTypeWireName.h"
#include "cli/output/OutputOptions.h"
#include "cli/output/RecordPrinter.h"
#include "cli/output/ValidationRecord.h"
#include "cli/sealing/CertificateInspection.h"
#include "cli/sealing/CsdFiles.h"
#include "cli/sealing/SealWorkers.h"
#include "cli/service/SecretSource.h"

#include "seal/DocumentSealer.h"
#include "seal/transforms/OriginalStrings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace cfdi33::cli {

namespace {

struct SealOptions {
    std::string cert;
    std::string key;
    std::string password_file;
    std::vector<std::string> inputs;
    std::string output;  // -o: the one document's file
    std::string out;     // --out: the batch's folder
    unsigned jobs = 1;
    bool force = false;
    bool json = false;
    bool quiet = false;
    ValidationSettings validation;
};

// Opened once per run, before the worker processes are forked: each has its
// copy, and one job signs with it in the tool's own process.
struct Csd {
    cfdi33::seal::Certificate certificate;
    cfdi33::handles::EvpPkeyPtr key;
};

// Reads the password and both files, parses them and proves that they belong together before a
// document is touched. A SealError from either file is rethrown as a failure that names that file,
// and a mismatch ends the run with kExitCsdError.
Csd OpenCsd(const SealOptions& options) {
    const std::string password = RequireKeyPassword(options.password_file);
    const std::string certificate_bytes = ReadCertificateFile(options.cert);
    const std::string key_bytes = ReadKeyFile(options.key);
    RequireNotCertificate(options.key, key_bytes);
    // The lambda is called on the spot, so that the value can be created inside a try block and
    // still be used after it. The key below is loaded in the same way.
    auto certificate = [&] {
        try {
            return cfdi33::seal::Certificate::FromFile(certificate_bytes);
        } catch (const cfdi33::seal::SealError& error) {
            throw CsdFileFailure("the certificate", options.cert, error);
        }
    }();
    cfdi33::handles::EvpPkeyPtr key = [&] {
        try {
            return cfdi33::seal::LoadPrivateKey(key_bytes, password);
        } catch (const cfdi33::seal::SealError& error) {
            throw CsdFileFailure("the private key", options.key, error);
        }
    }();
    // Told once for the run, naming the files, rather than for each document.
    if (!cfdi33::seal::KeyBelongsTo(certificate, key.get()))
        throw CliFailure(kExitCsdError, "the private key " + options.key +
                                            " does not belong to the certificate " + options.cert);
    return {std::move(certificate), std::move(key)};
}

// Where the sealed documents go: the --out folder under each input's name,
// or the one file of -o.
struct SealDestination {
    // Set together with writes, and only by the --out branch of ChooseDestination. SealOne relies
    // on that pairing: it tests folder and then uses writes without a check. When folder is empty,
    // single holds the path.
    std::optional<OutputFolder> folder;
    std::unique_ptr<GroupedFileWrites> writes;  // into folder
    std::string single;
    bool force = false;

    std::string PathFor(const std::string& input) const {
        return folder ? folder->PathFor(input) : single;
    }
};

// Whether the --out file is exactly what sealing gave: sealing is
// deterministic (PKCS#1 v1.5), so the same input and CSD give the same bytes.
enum class Previous { None, Same, Other };

Previous PreviousOutput(const OutputFolder& folder, const std::string& input,
                        const std::string& sealed) {
    folder.RefuseFolderAt(input);
    try {
        const auto existing = folder.Existing(input);
        if (!existing) return Previous::None;
        return *existing == sealed ? Previous::Same : Previous::Other;
    } catch (const CliFailure&) {
        return Previous::Other;  // unreadable: not ours to replace without --force
    }
}

// CheckedSealing with the run's CSD, in this process or in a worker's.
using Sealer = std::function<cfdi33::seal::SealedDocument(std::string_view)>;

FileOutcome SealOne(const Sealer& seal, const SealDestination& destination,
                    const ValidationSettings& validation, const std::string& file,
                    bool name_warnings) {
    try {
        const std::string xml = ReadDocumentFile(file);
        const cfdi33::seal::SealedDocument sealed = seal(xml);
        const std::string output = destination.PathFor(file);
        FileOutcome outcome;
        outcome.attempted = true;
        if (destination.folder) {
            const Previous previous = PreviousOutput(*destination.folder, file, sealed.xml);
            if (previous == Previous::Same) {
                outcome.record = {{"file", file},
                                  {"result", "skipped"},
                                  {"type", TextOrNull(DocumentTypeWireName(sealed.kind))},
                                  {"certificate_number", sealed.certificate_number},
                                  {"output", output}};
                outcome.text = "skipped  " + file + "  (already in " + output + ")";
                return outcome;
            }
            if (previous == Previous::Other && !destination.force)
                return FailedFile(file, kExitLocalError,
                                  "stale output: " + output +
                                      " holds another document than this input sealed; both are "
                                      "left as they are (remove it, or give --force to seal "
                                      "again and replace it)");
            destination.writes->Write(output, sealed.xml);
        } else {
            WriteOutput(output, sealed.xml);
        }
        outcome.record = {{"file", file},
                          {"result", "sealed"},
                          {"type", TextOrNull(DocumentTypeWireName(sealed.kind))},
                          {"certificate_number", sealed.certificate_number},
                          {"output", output},
                          {"warnings", Value::Strings(sealed.warnings)}};
        for (const auto& warning : sealed.warnings)
            outcome.warnings.push_back(name_warnings ? (file + ": ").append(warning) : warning);
        outcome.text = "sealed   " + file + "  " + sealed.kind + "  " + sealed.certificate_number +
                       "  -> " + output;
        return outcome;
    } catch (const ValidationRefused& refused) {
        // The input, not sealed yet, is a draft to validate.
        return RefusedFile(file, refused.Report(), ListingCommand(validation, file, false));
    } catch (const cfdi33::seal::SealError& error) {
        return FailedFile(file, SealFailure(file, error).Code(), error.what());
    } catch (const CliFailure& failure) {
        return FailedFile(file, failure.Code(), failure.what());
    } catch (const std::exception& error) {
        return FailedFile(file, kExitLocalError, error.what());
    }
}

// Sealing takes about a millisecond a document, as long as a flush to the
// disk; one flush per this many outputs keeps the disk out of the way, and an
// interrupted run redoes at most this many.
constexpr size_t kDocumentsPerFlush = 64;

// Settles where the output goes and refuses unusable combinations before the first document is
// sealed. The -o branch returns early, so the rules after it concern folders alone.
SealDestination ChooseDestination(const SealOptions& options,
                                  const std::vector<std::string>& files) {
    SealDestination destination;
    destination.force = options.force;
    if (!options.output.empty()) {
        // Counted after the folders were expanded: a folder holding one document can be used with
        // -o, one holding two cannot.
        if (files.size() != 1)
            throw CliFailure(kExitUsage, "-o names the file of one document; " +
                                             std::to_string(files.size()) +
                                             " were given: use --out DIR for many");
        RequireWritableOutput(options.output);
        destination.single = options.output;
        return destination;
    }
    if (options.out.empty())
        throw CliFailure(kExitUsage,
                         "give --out DIR for the sealed documents (or -o FILE for one)");
    if (options.out == "-")
        throw CliFailure(kExitUsage, "--out names a folder: give -o - for standard output");
    for (const std::string& file : files)
        if (file == "-")
            throw CliFailure(kExitUsage,
                             "a document from standard input (\"-\") has no file name to take "
                             "in --out: give -o FILE");
    // Outputs take the file name of their input, so a/x.xml and b/x.xml would both become x.xml in
    // the folder.
    if (const auto shared = FindSharedFileName(files))
        throw CliFailure(kExitUsage, "two input files are named " + *shared +
                                         ": their sealed documents would overwrite each other");
    if (const auto inside = FindInputInFolder(files, options.out))
        throw CliFailure(kExitUsage, "--out " + options.out + " is the folder of the input " +
                                         *inside +
                                         ": the sealed documents would replace the inputs");
    // The folder answers questions about paths and existing files, the writer does the writing;
    // both must be given the same directory.
    destination.folder.emplace(options.out);
    destination.writes = std::make_unique<GroupedFileWrites>(options.out, kDocumentsPerFlush);
    return destination;
}

int RunSeal(const SealOptions& options) {
    const InterruptWatch interrupt(!JsonTakesStderr(options.json, options.output));
    const std::vector<std::string> files = ExpandInputFolders(options.inputs);
    if (files.empty()) throw CliFailure(kExitUsage, "no XML document in the folders given");
    const Csd csd = OpenCsd(options);
    const auto& transforms = cfdi33::seal::SharedOriginalStrings();
    // Built before the workers are forked, so that each has it ready. The
    // document has no seal yet: its checks are left out.
    const auto validator = options.validation.skip ? nullptr : BuildValidator(options.validation);
    const CheckedSealing sealing{csd.certificate, csd.key.get(), transforms, validator.get(),
                                 OptionsFor(options.validation, false)};
    // More than one job seals in worker processes, forked here before any
    // thread of the batch exists; one job seals in this process.
    std::optional<SealWorkers> workers;
    const auto job_count = static_cast<unsigned>(std::min<size_t>(options.jobs, files.size()));
    if (job_count > 1) workers.emplace(job_count, sealing);
    const Sealer seal = [&](std::string_view xml) {
        if (workers) return workers->Seal(xml);
        return sealing.Seal(xml);
    };
    const SealDestination destination = ChooseDestination(options, files);

    // With -o -, the document is standard output and the report goes to stderr.
    RecordPrinter printer(options.json, ReportStreamFor(options.output));
    const BatchReporting reporting{printer, options.quiet, "seal", "sealed"};
    const bool name_warnings = files.size() > 1;
    const std::vector<FileOutcome> outcomes = RunFileBatch(
        files.size(), workers ? workers->Threads() : 1, reporting,
        [&](size_t index) {
            return SealOne(seal, destination, options.validation, files[index], name_warnings);
        },
        {}, [&] { return interrupt.Requested(); });

    if (destination.writes) destination.writes->Finish();

    return FinishBatch(reporting, outcomes,
                       interrupt.Requested() ? InterruptedStop() : BatchStop{});
}

}  // namespace

void AddSealCommand(CLI::App& app, int& exit_code) {
    auto options = std::make_shared<SealOptions>();
    CLI::App* command = app.add_subcommand(
        "seal",
        "Seal CFDI 3.3/4.0 and withholdings documents with the issuer's CSD: sets NoCertificado, "
        "Certificado and Sello on the root and changes nothing else");
    command
        ->add_option("documents", options->inputs,
                     "Documents to seal: files, folders (their *.xml files) or - (standard input)")
        ->required();
    CLI::Option* output =
        command->add_option("-o,--output", options->output,
                            "Where to write the sealed document, when there is one (- for "
                            "standard output)");
    // The parser refuses --out together with -o, which lets ChooseDestination take -o first
    // without looking at --out. Neither is marked as required; giving none is refused there.
    command->add_option("--out", options->out, "Folder for the sealed documents")->excludes(output);
    // The lower bound keeps 0 from reaching the job count in RunSeal.
    command->add_option("-j,--jobs", options->jobs, "Documents sealed at the same time")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    command->add_flag("--force", options->force,
                      "Seal inputs whose file in --out holds another document, and replace it");
    command->add_option("--cert", options->cert, "CSD certificate (.cer, DER or PEM)")->required();
    command->add_option("--key", options->key, "CSD private key (.key, PKCS#8 DER or PEM)")
        ->required();
    command->add_option("--password-file", options->password_file,
                        "File holding the key's password (or CFDI33_KEY_PASSWORD)");
    AddValidationOptions(*command, options->validation);
    AddSkipValidationFlag(*command, options->validation, "sealing it");
    UseLocalOptions(*command);
    // The copied pointer keeps alive the options that the parser fills by reference; exit_code is
    // held by reference and belongs to the caller.
    command->callback([command, options, &exit_code] {
        TakeOutputFlags(*command, options->json, options->quiet);
        exit_code = RunSeal(*options);
    });
}

}  // namespace cfdi33::cli
