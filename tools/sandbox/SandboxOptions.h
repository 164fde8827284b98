// Everything a sandbox instance is configured with, and the command line
// that fills it.
#ifndef CFDI33_TOOLS_SANDBOX_SANDBOXOPTIONS_H
#define CFDI33_TOOLS_SANDBOX_SANDBOXOPTIONS_H

#include "sandbox/services/SealCheckOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cfdi33::sandbox {

// Environment variable with accepted tokens, one per line.
inline constexpr const char* kTokensEnvironmentVariable = "CFDI33_SANDBOX_TOKENS";

struct SandboxOptions {
    std::string listen = "127.0.0.1:0";
    std::string tls_cert;
    std::string tls_key;
    std::string token_file;
    std::string tokens;  // token lines, filled from token_file and the environment
    std::string db;      // empty: in memory
    std::string stamp_key;
    std::string stamp_key_password_file;
    std::string stamp_cert;
    std::string stamp_cert_out;
    std::string rfc_prov_certif = "SBX010101AB1";
    std::string leyenda;
    long balance = 1000;
    double acceptance_threshold = 1000.0;
    std::string rfc_file;
    std::string rates_file;
    std::string postal_file;
    std::string now;  // fixed clock, "YYYY-MM-DDTHH:MM:SSZ"
    std::vector<std::string> faults;
    uint64_t fault_seed = 0;
    unsigned threads = 4;
    SealCheckOptions seal_check;
    bool validate = true;  // --no-validate turns it off
    std::string catalogs;  // a catalog database with the tables too large to ship

    // Connections
    unsigned max_connections = 256;
    unsigned idle_timeout = 10;               // seconds
    unsigned max_connections_per_client = 0;  // 0: a quarter of max_connections
    unsigned header_timeout = 10;             // seconds
    unsigned min_receive_rate = 1024;         // bytes per second
    unsigned body_memory = 128;               // MiB, all request bodies together
};

// Parses argv. Returns nullopt after printing help or an error (the exit code
// goes into exit_code); never reads the token file or the environment.
std::optional<SandboxOptions> ParseCommandLine(int argc, char** argv, int& exit_code);

// Reads --token-file and CFDI33_SANDBOX_TOKENS into options.tokens. Throws
// std::runtime_error when the file cannot be read.
void LoadTokens(SandboxOptions& options);

}  // namespace cfdi33::sandbox

#endif
