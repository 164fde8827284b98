#include "cli/commands/Commands.h"

#include "cli/failures/CliFailure.h"
#include "cli/output/OutputOptions.h"
#include "cli/output/RecordPrinter.h"
#include "cli/sealing/CertificateInspection.h"
#include "cli/sealing/CsdFiles.h"

#include <CLI/CLI.hpp>

#include <ctime>
#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

struct CertOptions {
    std::string cert;
    std::string key;
    std::string password_file;
    bool json = false;
};

int RunCert(const CertOptions& options) {
    const std::string certificate = ReadCertificateFile(options.cert);
    const CertificateSummary summary = InspectCertificate(certificate, options.cert);
    Record record{{"kind", "certificate_report"},
                  {"file", options.cert},
                  {"rfc", summary.Rfc},
                  {"name", summary.Name},
                  {"certificate_number", summary.CertificateNumber},
                  {"valid_from", summary.ValidFrom},
                  {"valid_to", summary.ValidTo},
                  {"expired", HasExpired(summary, std::time(nullptr))}};
    // Stays true without --key, so a report on the certificate alone ends in kExitOk.
    bool matches = true;
    if (!options.key.empty()) {
        const std::string key = ReadKeyFile(options.key);
        RequireNotCertificate(options.key, key);
        const std::string password = RequireKeyPassword(options.password_file);
        matches = KeyMatchesCertificate(certificate, key, password, options.key);
        record.emplace_back("key", options.key);
        record.emplace_back("key_matches", matches);
    } else {
        // Null rather than false: the reader of the record can tell a key that was not checked
        // from one that does not match.
        record.emplace_back("key", nullptr);
        record.emplace_back("key_matches", nullptr);
    }
    // Printed before the throw below, so a mismatch still leaves the full report, with key_matches
    // false, on standard output.
    RecordPrinter(options.json, std::cout).Print(record);
    if (!matches)
        throw CliFailure(kExitCsdError, "the private key " + options.key +
                                            " does not belong to the certificate " + options.cert);
    return kExitOk;
}

}  // namespace

void AddCertCommand(CLI::App& app, int& exit_code) {
    // Shared with the callback, which keeps the options alive after this function returns; parsing
    // writes into them later.
    auto options = std::make_shared<CertOptions>();
    CLI::App* command = app.add_subcommand(
        "cert", "Show a CSD certificate's RFC, name, number and validity, and check its key");
    command->add_option("certificate", options->cert, "Certificate (.cer, DER or PEM)")->required();
    command->add_option("--key", options->key,
                        "Private key (.key) to check against the certificate");
    command->add_option("--password-file", options->password_file,
                        "File holding the key's password (or CFDI33_KEY_PASSWORD)");
    UseLocalOptions(*command);
    command->callback([command, options, &exit_code] {
        options->json = GivenOutputFlags(*command).json;
        exit_code = RunCert(*options);
    });
}

}  // namespace cfdi33::cli
