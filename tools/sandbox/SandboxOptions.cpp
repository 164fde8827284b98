/*
 * Turns the command line into SandboxOptions, and adds the accepted tokens in a separate step.
 * CLI11 checks single values while it parses; the listen address and the options that must come in
 * pairs are checked afterwards. The caller runs LoadTokens between ParseCommandLine and the
 * construction of a Sandbox, since the constructor refuses to start without tokens. Mistakes on
 * the command line are reported through exit_code, while an unreadable token file throws.
 */
#include "sandbox/SandboxOptions.h"

#include "sandbox/server/FaultPlan.h"
#include "sandbox/server/HttpServer.h"
#include "sandbox/server/ListenAddress.h"
#include "sandbox/store/Clock.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

// Values that parse only with the sandbox's own readers are checked here too,
// so that they are errors of the command line like any other.
CLI::Validator Readable(const char* description, void (*read)(const std::string&)) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message. A reader must therefore report a bad value as std::invalid_argument, the one type
    // caught here.
    return CLI::Validator(
        [read](std::string& value) -> std::string {
            try {
                read(value);
                return {};
            } catch (const std::invalid_argument& error) {
                return error.what();
            }
        },
        description);
}

// The parsed rule is dropped, since only the exception matters here; MakeFaults parses the text
// again when the sandbox is built.
void ReadFaultRule(const std::string& text) { ParseFaultRule(text); }
void ReadUtcTime(const std::string& text) {
    // ParseUtcTime reports failure by an empty result, so it is turned into the exception that
    // Readable expects.
    if (!ParseUtcTime(text)) throw std::invalid_argument("expected YYYY-MM-DDTHH:MM:SSZ");
}

}  // namespace

std::optional<SandboxOptions> ParseCommandLine(int argc, char** argv, int& exit_code) {
    // Declared before app because the options below bind references to its fields, which CLI11
    // fills during the parse. A field's initial value stays when its option is absent.
    SandboxOptions options;
    CLI::App app{"cfdi33-sandbox: a local stamping service for development and tests"};
    // Shows the name without its directory, so /usr/bin/cfdi33-sandbox appears as cfdi33-sandbox.
    // The fixed name covers an empty argv.
    app.name(argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "cfdi33-sandbox");
    // The variable's name is spelled out in this text, while LoadTokens takes it from
    // kTokensEnvironmentVariable, so the two must change together.
    app.footer(
        "Tokens: every request carries one, and the sandbox accepts those of --token-file and "
        "of the environment variable CFDI33_SANDBOX_TOKENS (one per line; both add up). It "
        "has no built-in token and does not start without one. Each token starts with "
        "--balance stamps.");
    // capture_default_str copies the field's present value into the help, so the defaults live in
    // SandboxOptions alone. The address has no check here because it is read after the parse.
    app.add_option("--listen", options.listen,
                   "Address to bind, HOST:PORT or [IPv6]:PORT (port 0: any free port)")
        ->type_name("HOST:PORT")
        ->capture_default_str();
    app.add_option("--tls-cert", options.tls_cert, "Serve HTTPS with this PEM certificate chain")
        ->check(CLI::ExistingFile);
    app.add_option("--tls-key", options.tls_key, "PEM private key of --tls-cert")
        ->check(CLI::ExistingFile);
    app.add_option("--token-file", options.token_file, "File of accepted tokens, one per line")
        ->check(CLI::ExistingFile);
    // Unlike the input files, this path has no existence check, so a file that does not exist yet
    // is accepted.
    app.add_option("--db", options.db, "SQLite file that keeps the state (default: in memory)");
    app.add_option("--stamp-key", options.stamp_key, "Key that signs SelloSAT (PEM, or DER PKCS#8)")
        ->check(CLI::ExistingFile);
    app.add_option("--stamp-key-password-file", options.stamp_key_password_file,
                   "File holding the password of --stamp-key")
        ->check(CLI::ExistingFile);
    app.add_option("--stamp-cert", options.stamp_cert, "Certificate of --stamp-key (PEM or DER)")
        ->check(CLI::ExistingFile);
    // An output path, so it need not exist; the Sandbox constructor truncates a file that does.
    app.add_option("--stamp-cert-out", options.stamp_cert_out,
                   "Write the stamping certificate (PEM) here");
    app.add_option("--rfc-prov-certif", options.rfc_prov_certif, "RfcProvCertif of the stamps")
        ->capture_default_str();
    app.add_option("--leyenda", options.leyenda, "Leyenda of the stamps (default: none)");
    app.add_option("--balance", options.balance, "Stamps each token starts with")
        ->capture_default_str();
    app.add_option("--acceptance-threshold", options.acceptance_threshold,
                   "Total in MXN above which cancelling needs the receiver's answer")
        ->capture_default_str();
    app.add_option("--rfc-file", options.rfc_file, "Registry data file (replaces the built-in one)")
        ->check(CLI::ExistingFile);
    app.add_option("--rates-file", options.rates_file,
                   "Exchange-rate data file (replaces the built-in one)")
        ->check(CLI::ExistingFile);
    app.add_option("--postal-file", options.postal_file,
                   "Postal-code zone file (replaces the built-in one)")
        ->check(CLI::ExistingFile);
    app.add_option("--now", options.now, "Fixed clock, YYYY-MM-DDTHH:MM:SSZ")
        ->check(Readable("TIME", ReadUtcTime));
    // Each repetition adds an element to the vector, and each element goes through the check.
    // MakeFaults keeps their order.
    app.add_option("--fault", options.faults,
                   "Inject a fault: KIND[=VALUE][@first:N|@every:N|@fraction:F]; repeatable")
        ->check(Readable("FAULT", ReadFaultRule));
    app.add_option("--fault-seed", options.fault_seed, "Seed of the @fraction faults")
        ->capture_default_str();
    app.add_option("--threads", options.threads, "Worker threads")->capture_default_str();
    AddSealCheckOptions(app, options.seal_check);
    // A callback is needed because the flag clears a field that starts as true; binding the flag
    // directly would set it to true instead.
    app.add_flag_callback(
        "--no-validate", [&options] { options.validate = false; },
        "Stamp documents that break the rules a stamping service checks (schema, date window, "
        "the error matrices), for tests with hand-made documents");
    app.add_option("--catalogs", options.catalogs,
                   "SQLite catalog database with the tables too large to ship (postal codes, "
                   "product keys); without it they are checked by their pattern")
        ->check(CLI::ExistingFile);

    app.add_option("--max-connections", options.max_connections,
                   "Connections served at once; further ones wait to be accepted")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--idle-timeout", options.idle_timeout,
                   "Seconds a connection may wait for a request before it is closed")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // No default is captured, since the stored 0 would mislead in the help: it stands for a
    // quarter of the total, 64 of the default 256. PositiveNumber refuses an explicit 0, so that
    // value means the option was absent.
    app.add_option("--max-connections-per-client", options.max_connections_per_client,
                   "Connections one client address may hold (default: a quarter of "
                   "--max-connections); further ones are closed at once")
        ->check(CLI::PositiveNumber);
    app.add_option("--header-timeout", options.header_timeout,
                   "Seconds from a request's first byte to the end of its header fields; the "
                   "body starts with as long in hand and may be that far ahead of "
                   "--min-receive-rate at most")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--min-receive-rate", options.min_receive_rate,
                   "Bytes per second a request body must arrive at, at least")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Kept in MiB here; the Sandbox constructor converts it to bytes.
    app.add_option("--body-memory", options.body_memory,
                   "MiB that request bodies may take together; a body over 64 KiB that "
                   "does not fit is refused with 503 (raised to fit one body of the largest "
                   "size beside 64 KiB per connection)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Like the help flag, this one makes parse throw, so printing the version also ends in the
    // handler below.
    app.set_version_flag("--version", std::string("cfdi33-sandbox ") + CFDI33_SANDBOX_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end with 0; every mistake with 2, whatever CLI11's own code.
        exit_code = app.exit(error) == 0 ? 0 : 2;
        return std::nullopt;
    }
    // Checked after the parse, so that the message names the option and its
    // value once rather than in CLI11's "--listen: " form around ours.
    try {
        // The result is dropped, as the Sandbox constructor parses the address again; this call
        // only turns a bad one into a command-line error.
        ParseListenAddress(options.listen);
    } catch (const std::invalid_argument& error) {
        std::cerr << app.get_name() << ": --listen " << options.listen << ": " << error.what()
                  << "\n";
        exit_code = 2;
        return std::nullopt;
    }
    // The comparison is true when exactly one of the two is given. The Sandbox constructor looks
    // at tls_cert alone, so without this check a lone key would be ignored and plain HTTP served.
    if (options.tls_cert.empty() != options.tls_key.empty()) {
        std::cerr << app.get_name() << ": --tls-cert and --tls-key go together\n";
        exit_code = 2;
        return std::nullopt;
    }
    // MakeSigner looks at stamp_key alone, so a lone certificate would otherwise be ignored and a
    // generated signer used. Giving neither is allowed and selects that generated signer.
    if (options.stamp_key.empty() != options.stamp_cert.empty()) {
        std::cerr << app.get_name() << ": --stamp-key and --stamp-cert go together\n";
        exit_code = 2;
        return std::nullopt;
    }
    exit_code = 0;
    return options;
}

void LoadTokens(SandboxOptions& options) {
    // Both sources append to options.tokens, so tokens already there are kept.
    if (!options.token_file.empty()) {
        std::ifstream file(options.token_file, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot read the token file " + options.token_file + ": " +
                                     std::strerror(errno));
        std::ostringstream text;
        text << file.rdbuf();
        // The added line break keeps the file's last token apart from the variable's first: "a"
        // and "b" become two lines rather than "ab".
        options.tokens += text.str() + "\n";
    }
    // getenv returns null for an unset variable, which must not be appended to a string.
    if (const char* environment = std::getenv(kTokensEnvironmentVariable))
        options.tokens += environment;
}

}  // namespace cfdi33::sandbox
