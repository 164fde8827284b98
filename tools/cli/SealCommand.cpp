/*
 * Implements the seal subcommand, which signs one document with a certificate and its private key.
 * AddSealCommand binds the options and a callback; once parsing succeeds, the callback runs
 * RunSeal and stores its exit code. RunSeal finds the password, reads the three inputs, seals in
 * memory, writes the output and then prints a record, so a failure before the write leaves the
 * output path untouched.
 */
#include "Commands.h"

#include "CliFailure.h"
#include "ConnectionOptions.h"
#include "FileAccess.h"
#include "RecordPrinter.h"
#include "SealFailure.h"
#include "SecretSource.h"

#include "DocumentSealer.h"
#include "OriginalStrings.h"

#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

struct SealOptions {
    std::string cert;
    std::string key;
    std::string password_file;
    std::string input;
    std::string output;
    bool json = false;
};

int RunSeal(const SealOptions& options) {
    // Looked up before any document is read. An empty password file makes FindSecret throw, so
    // only a password given in neither place reaches the test below.
    const auto password = FindSecret(options.password_file, "CFDI33_KEY_PASSWORD");
    if (!password)
        throw CliFailure(kExitUsage,
                         "no key password: give --password-file or set CFDI33_KEY_PASSWORD");
    const std::string xml = ReadWholeFile(options.input);
    const std::string certificate_bytes = ReadWholeFile(options.cert);
    const std::string key_bytes = ReadWholeFile(options.key);
    cfdi33::seal::SealedDocument sealed;
    // Only errors of the seal module are translated here; the file reads above raise their own
    // failures.
    try {
        const auto certificate = cfdi33::seal::Certificate::FromFile(certificate_bytes);
        const auto key = cfdi33::seal::LoadPrivateKey(key_bytes, *password);
        // The key stays owned by this block, and the call only borrows it.
        sealed = cfdi33::seal::SealDocument(xml, certificate, key.get(),
                                            cfdi33::seal::SharedOriginalStrings());
    } catch (const cfdi33::seal::SealError& error) {
        throw SealFailure(options.input, error);
    }
    for (const auto& warning : sealed.warnings) std::cerr << "cfdi33: warning: " << warning << '\n';
    WriteFileAtomically(options.output, sealed.xml);
    std::string warnings;
    // The record has a single warning field, so two warnings "a" and "b" become "a; b".
    for (const auto& warning : sealed.warnings)
        warnings += (warnings.empty() ? "" : "; ") + warning;
    Record record{{"file", options.input},
                  {"output", options.output},
                  {"type", sealed.kind},
                  {"certificate_number", sealed.certificate_number}};
    if (!warnings.empty()) record.emplace_back("warning", warnings);
    RecordPrinter(options.json, std::cout).Print(record);
    return kExitOk;
}

}  // namespace

void AddSealCommand(CLI::App& app, int& exit_code) {
    // Shared with the callback, which runs after this function has returned; the options and the
    // JSON flag are bound to its members by reference.
    auto options = std::make_shared<SealOptions>();
    CLI::App* command = app.add_subcommand(
        "seal",
        "Seal a CFDI 3.3/4.0 or withholdings document with the issuer's CSD: sets NoCertificado, "
        "Certificado and Sello on the root and changes nothing else");
    command->add_option("document", options->input, "Document to seal")->required();
    command->add_option("-o,--output", options->output, "Where to write the sealed document")
        ->required();
    command->add_option("--cert", options->cert, "CSD certificate (.cer, DER or PEM)")->required();
    command->add_option("--key", options->key, "CSD private key (.key, PKCS#8 DER or PEM)")
        ->required();
    command->add_option("--password-file", options->password_file,
                        "File holding the key's password (or CFDI33_KEY_PASSWORD)");
    AddJsonFlag(*command, options->json);
    command->callback([options, &exit_code] { exit_code = RunSeal(*options); });
}

}  // namespace cfdi33::cli
