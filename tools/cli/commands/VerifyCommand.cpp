/*
 * Registers the verify subcommand and runs it: the document is read, VerifyDocument makes the
 * checks, and the report is turned both into a Record and into plain text. RunVerify hands both
 * forms to RecordPrinter, which is told whether JSON is wanted. The exit code rests on failed
 * checks alone, so a run with skipped checks still ends with kExitOk. CLI11 fills the shared
 * VerifyOptions while it parses, and the callback then starts the run.
 */
#include "cli/commands/Commands.h"

#include "cli/failures/CliFailure.h"
#include "cli/failures/SealFailure.h"
#include "cli/files/DocumentFileRead.h"
#include "cli/files/FileAccess.h"
#include "cli/files/NamedFileRead.h"
#include "cli/output/DocumentTypeWireName.h"
#include "cli/output/OutputOptions.h"
#include "cli/output/RecordPrinter.h"
#include "cli/sealing/CsdFiles.h"

#include "seal/SealVerification.h"
#include "seal/transforms/OriginalStrings.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

namespace cfdi33::cli {

namespace {

struct VerifyOptions {
    std::string input;
    std::string stamp_cert;
    bool json = false;
    bool quiet = false;  // print the report only when a check failed
};

// Tests skipped first, so a skipped check is reported as skipped whatever its passed flag holds.
const char* StatusOf(const cfdi33::seal::VerificationCheck& check) {
    if (check.skipped) return "skipped";
    return check.passed ? "passed" : "failed";
}

// The order of the tests matters: the last return is reached only when nothing failed yet not all
// passed, so the checks left to name are the skipped ones. Checks A and B, both skipped for reason
// R, give "no check failed; skipped: A, B (R)".
std::string Summary(const cfdi33::seal::VerificationReport& report) {
    if (report.AllPassed()) return "every check passed";
    if (!report.NoneFailed()) return "not every check passed";
    std::string skipped;
    std::string why;
    for (const auto& check : report.checks) {
        if (!check.skipped) continue;
        skipped += (skipped.empty() ? "" : ", ") + check.name;
        if (why.find(check.reason) == std::string::npos)
            why += (why.empty() ? "" : "; ") + check.reason;
    }
    return "no check failed; skipped: " + skipped + " (" + why + ")";
}

std::string ReportText(const std::string& file, const cfdi33::seal::VerificationReport& report) {
    std::string text = file + " (" + report.kind + ")\n";
    for (const auto& check : report.checks) {
        const std::string status = check.skipped ? "skipped" : check.passed ? "passed" : "FAILED";
        // Pads the status to eight columns so that the names line up: "skipped" gets one space,
        // "passed" and "FAILED" two.
        text += "  " + status + std::string(8 - status.size(), ' ') + check.name + ": " +
                check.reason + "\n";
    }
    return text + Summary(report) + "\n";
}

// A check skipped for want of --stamp-cert is said, and does not fail the
// run: only a check made and failed does.
int RunVerify(const VerifyOptions& options) {
    const std::string xml = ReadDocumentFile(options.input);
    std::optional<cfdi33::seal::Certificate> stamp_certificate;
    if (!options.stamp_cert.empty()) stamp_certificate = ReadStampCertificate(options.stamp_cert);
    cfdi33::seal::VerificationReport report;
    try {
        // The pointer aims into stamp_certificate, which outlives the call; null stands for a run
        // without --stamp-cert.
        report = cfdi33::seal::VerifyDocument(xml, cfdi33::seal::SharedOriginalStrings(),
                                              stamp_certificate ? &*stamp_certificate : nullptr);
    } catch (const cfdi33::seal::SealError& error) {
        throw SealFailure(options.input, error);
    }
    std::vector<Record> checks;
    std::vector<Record> skipped;
    for (const auto& check : report.checks) {
        checks.push_back({{"check", check.name},
                          {"passed", check.passed},
                          {"status", StatusOf(check)},
                          {"reason", TextOrNull(check.reason)}});
        if (check.skipped)
            skipped.push_back({{"check", check.name}, {"reason", TextOrNull(check.reason)}});
    }
    // "valid" says that no check failed and "complete" that none was skipped; a script needs both
    // to know that the document passed in full.
    const Record record{{"kind", "verify_report"},
                        {"file", options.input},
                        {"type", TextOrNull(DocumentTypeWireName(report.kind))},
                        {"valid", report.NoneFailed()},
                        {"complete", skipped.empty()},
                        {"checks", checks},
                        {"skipped", skipped}};
    if (!options.quiet || options.json || !report.NoneFailed())
        RecordPrinter(options.json, std::cout).Print(record, ReportText(options.input, report));
    return report.NoneFailed() ? kExitOk : kExitLocalError;
}

}  // namespace

void AddVerifyCommand(CLI::App& app, int& exit_code) {
    // The callback holds a copy of this shared pointer, so the options CLI11 writes into live on
    // after this function returns; exit_code is held by reference and must outlive the parse.
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* command = app.add_subcommand(
        "verify",
        "Check a document's seals: Sello against the cadena original and the embedded "
        "certificate, NoCertificado, and for a stamped document SelloCFD and SelloSAT");
    command->add_option("document", options->input, "Sealed or stamped document")->required();
    command->add_option("--stamp-cert", options->stamp_cert,
                        "Certificate that signs SelloSAT (DER or PEM), e.g. the one the "
                        "sandbox writes with --stamp-cert-out");
    UseLocalOptions(*command);
    command->callback([command, options, &exit_code] {
        TakeOutputFlags(*command, options->json, options->quiet);
        exit_code = RunVerify(*options);
    });
}

}  // namespace cfdi33::cli
