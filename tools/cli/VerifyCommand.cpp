/*
 * Adds the verify subcommand, which checks the seals of one document and prints the result as a
 * record or as text. The parsed options reach RunVerify through the callback; it reads the files,
 * has VerifyDocument build a report, and derives both the output and the exit code from that
 * report. A check that does not pass is still a result and gets printed, while a SealError ends
 * the command with no report.
 */
#include "Commands.h"

#include "CliFailure.h"
#include "ConnectionOptions.h"
#include "FileAccess.h"
#include "RecordPrinter.h"
#include "SealFailure.h"

#include "OriginalStrings.h"
#include "SealVerification.h"

#include <iostream>
#include <memory>
#include <optional>

namespace cfdi33::cli {

namespace {

struct VerifyOptions {
    std::string input;
    std::string stamp_cert;
    bool json = false;
};

// One line per check under a heading with the file and kind, then a verdict over all of them.
std::string ReportText(const std::string& file, const cfdi33::seal::VerificationReport& report) {
    std::string text = file + " (" + report.kind + ")\n";
    for (const auto& check : report.checks)
        text += std::string(check.passed ? "  passed  " : "  FAILED  ") + check.name + ": " +
                check.reason + "\n";
    text += report.AllPassed() ? "every check passed\n" : "not every check passed\n";
    return text;
}

int RunVerify(const VerifyOptions& options) {
    const std::string xml = ReadWholeFile(options.input);
    std::optional<cfdi33::seal::Certificate> stamp_certificate;
    cfdi33::seal::VerificationReport report;
    try {
        // Loaded inside the try block, so a SealError from the certificate is also rethrown as a
        // SealFailure, under the document's name.
        if (!options.stamp_cert.empty())
            stamp_certificate =
                cfdi33::seal::Certificate::FromFile(ReadWholeFile(options.stamp_cert));
        // A null pointer tells VerifyDocument that no stamp certificate was given; otherwise it
        // points into the optional, which outlives the call.
        report = cfdi33::seal::VerifyDocument(xml, cfdi33::seal::SharedOriginalStrings(),
                                              stamp_certificate ? &*stamp_certificate : nullptr);
    } catch (const cfdi33::seal::SealError& error) {
        throw SealFailure(options.input, error);
    }
    std::vector<Record> checks;
    for (const auto& check : report.checks)
        checks.push_back(
            {{"check", check.name}, {"passed", check.passed}, {"reason", check.reason}});
    Record record{{"file", options.input},
                  {"type", report.kind},
                  {"valid", report.AllPassed()},
                  {"checks", checks}};
    RecordPrinter(options.json, std::cout).Print(record, ReportText(options.input, report));
    // The report is printed by now, so a failed check shows only in the exit code.
    return report.AllPassed() ? kExitOk : kExitLocalError;
}

}  // namespace

void AddVerifyCommand(CLI::App& app, int& exit_code) {
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* command = app.add_subcommand(
        "verify",
        "Check a document's seals: Sello against the cadena original and the embedded "
        "certificate, NoCertificado, and for a stamped document SelloCFD and SelloSAT");
    command->add_option("document", options->input, "Sealed or stamped document")->required();
    command->add_option("--stamp-cert", options->stamp_cert,
                        "Certificate that signs SelloSAT (DER or PEM), e.g. the one the "
                        "sandbox writes with --stamp-cert-out");
    AddJsonFlag(*command, options->json);
    // The captured shared_ptr keeps the options alive after this function returns; exit_code is
    // held by reference and must outlive the parse.
    command->callback([options, &exit_code] { exit_code = RunVerify(*options); });
}

}  // namespace cfdi33::cli
