/*
 * Builds one sandbox from its options and starts its listener. The helpers turn option text and
 * files into ready objects and throw on values they cannot use, so a bad option stops construction
 * before anything listens. Members are initialized in the order the class declares them, and that
 * order matters: validation_ reads data_.registry, and the services and router_ receive objects
 * built earlier. The server comes last and passes its requests through a callback to router_.
 */
#include "sandbox/Sandbox.h"

#include "sandbox/data/EmbeddedData.h"
#include "sandbox/server/ListenAddress.h"

#include "seal/transforms/TransformsFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string FileOr(const std::string& path, const char* embedded) {
    // Only an empty path selects the embedded text; a given file that is empty is used as it is.
    return path.empty() ? std::string(embedded) : ReadWholeFile(path);
}

TokenStore MakeTokens(const std::string& lines) {
    TokenStore tokens;
    tokens.AddLines(lines);
    if (tokens.Empty())
        throw std::invalid_argument(std::string("no tokens: give --token-file or set ") +
                                    kTokensEnvironmentVariable);
    return tokens;
}

Clock MakeClock(const std::string& now) {
    // An empty value leaves the clock unfixed. The format is checked here as well because
    // in-process callers do not pass through ParseCommandLine.
    if (now.empty()) return Clock();
    auto fixed = ParseUtcTime(now);
    if (!fixed) throw std::invalid_argument("--now: expected YYYY-MM-DDTHH:MM:SSZ");
    return Clock(*fixed);
}

StampSigner MakeSigner(const SandboxOptions& options) {
    if (options.stamp_key.empty()) return StampSigner::Generate(options.rfc_prov_certif);
    std::string password;
    if (!options.stamp_key_password_file.empty()) {
        password = ReadWholeFile(options.stamp_key_password_file);
        // Editors usually end a file with a line break, which is not part of the password:
        // "abc\r\n" becomes "abc". Trailing spaces and tabs stay.
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
            password.pop_back();
    }
    return StampSigner::Load(ReadWholeFile(options.stamp_key), password,
                             ReadWholeFile(options.stamp_cert));
}

FaultPlan MakeFaults(const SandboxOptions& options) {
    std::vector<FaultRule> rules;
    for (const auto& spec : options.faults) rules.push_back(ParseFaultRule(spec));
    return FaultPlan(std::move(rules), options.fault_seed);
}

// Built once at the start: the schemas compiled, the catalogs loaded, the
// registry the information service answers from.
StampValidation MakeValidation(const SandboxOptions& options, const RfcRegistry& registry) {
    // With validation off, the second argument is false whatever seal_check.enabled says;
    // seal_check_ itself still reaches the stamping service.
    if (!options.validate) return StampValidation(nullptr, false);
    validation::ValidatorSetup setup;
    setup.user_catalogs = options.catalogs;
    setup.registry = registry.Taxpayers();
    setup.transforms_folder = options.seal_check.transforms_folder.empty()
                                  ? seal::DefaultTransformsFolder()
                                  : options.seal_check.transforms_folder;
    return StampValidation(validation::Validator::Create(setup), options.seal_check.enabled);
}

}  // namespace

Sandbox::Sandbox(const SandboxOptions& options)
    : tokens_(MakeTokens(options.tokens)),
      clock_(MakeClock(options.now)),
      signer_(MakeSigner(options)),
      store_(options.db, options.balance),
      data_{RfcRegistry::Parse(FileOr(options.rfc_file, kEmbeddedRfcRegistry)),
            ExchangeRates::Parse(FileOr(options.rates_file, kEmbeddedExchangeRates)),
            PostalCodeZones::Parse(FileOr(options.postal_file, kEmbeddedPostalCodeZones))},
      faults_(MakeFaults(options)),
      seal_check_(options.seal_check),
      validation_(MakeValidation(options, data_.registry)),
      stamping_(
          store_, signer_, clock_, seal_check_, validation_,
          StampingSettings{options.rfc_prov_certif, options.leyenda, options.acceptance_threshold}),
      cancellation_(store_, clock_),
      information_(data_, clock_),
      router_(tokens_, store_, stamping_, cancellation_, information_) {
    // The stream is closed at the end of this block, before the listener is created.
    if (!options.stamp_cert_out.empty()) {
        std::ofstream out(options.stamp_cert_out, std::ios::binary | std::ios::trunc);
        out << signer_.CertificatePem();
        if (!out) throw std::runtime_error("cannot write " + options.stamp_cert_out);
    }
    std::optional<TlsFiles> tls;
    if (!options.tls_cert.empty()) tls = TlsFiles{options.tls_cert, options.tls_key};
    // The callback keeps this, which holds because a Sandbox cannot be copied or moved. The body
    // limit is widened to 64 bits before it is multiplied: 4096 MiB is 2^32 bytes and would wrap
    // to 0 in 32-bit arithmetic.
    server_ = std::make_unique<HttpServer>(
        ParseListenAddress(options.listen), tls,
        [this](const HttpRequestData& request) { return router_.Handle(request); }, faults_,
        options.threads,
        ConnectionSettings{options.max_connections, std::chrono::seconds(options.idle_timeout),
                           options.max_connections_per_client,
                           std::chrono::seconds(options.header_timeout), options.min_receive_rate,
                           uint64_t{options.body_memory} * 1024 * 1024});
}

Sandbox::~Sandbox() {
    // The server stops while router_ and the services its callback uses still exist. Stop may
    // already have been called, as main does, so this can be the second call.
    if (server_) server_->Stop();
}

}  // namespace cfdi33::sandbox
