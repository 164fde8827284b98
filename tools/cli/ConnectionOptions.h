// The options every service subcommand shares: where the service is, the
// access token, the proxy, --json and --quiet.
#ifndef CFDI33_TOOLS_CLI_CONNECTIONOPTIONS_H
#define CFDI33_TOOLS_CLI_CONNECTIONOPTIONS_H

#include <CFDI33/CFDI33.h>

#include "OutputOptions.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cfdi33::cli {

struct ConnectionOptions {
    std::string url;
    std::string token_file;
    std::string account_rfc;
    std::string proxy;
    std::string proxy_user;
    std::string proxy_password_file;
    bool json = false;
    bool quiet = false;
};

struct Connection {
    CFDI33::APIContext context;
    std::string token;
    std::string account_rfc;
};

void AddConnectionOptions(CLI::App& command, ConnectionOptions& options);

// Raises CliFailure (usage error) when the URL or the token is missing.
Connection ResolveConnection(const ConnectionOptions& options);

// Token, account RFC and this tool as the product.
void FillRequestHead(CFDI33::RequestHead& head, const Connection& connection);

}  // namespace cfdi33::cli

#endif
