// The options of the service subcommands: where the service is, the access
// token and the proxy. Like --json and --quiet they are options of the
// application, accepted before or after the subcommand; given to a
// subcommand that calls no service they are a usage error, since they would
// be silently without effect.
#ifndef CFDI33_TOOLS_CLI_CONNECTIONOPTIONS_H
#define CFDI33_TOOLS_CLI_CONNECTIONOPTIONS_H

#include <CFDI33/CFDI33.h>

#include "cli/output/OutputOptions.h"

#include <string>

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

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
    bool verbose = false;
};

struct Connection {
    CFDI33::APIContext context;
    std::string token;
    std::string account_rfc;
    bool verbose = false;  // a line per call and probe on stderr
    // stderr is the JSON stream (--json -o -): each line is a "trace" object.
    bool trace_as_json = false;
};

// On the application, with AddGlobalOutputFlags.
void AddGlobalConnectionOptions(CLI::App& app);

// Marks command as a service subcommand, to which the connection options
// apply.
void UseConnectionOptions(CLI::App& command);

// The options as given on the command line of command's run (after the
// subcommand or before it), or else from the environment.
ConnectionOptions GivenConnectionOptions(const CLI::App& command);

// After the parse, before the subcommand runs: raises CliFailure (usage
// error) when a connection option was given on the command line to a
// subcommand that calls no service.
void RefuseMisplacedConnectionOptions(const CLI::App& app);

// Raises CliFailure (usage error) when the URL or the token is missing.
Connection ResolveConnection(const ConnectionOptions& options);

// Token, account RFC and this tool as the product.
void FillRequestHead(CFDI33::RequestHead& head, const Connection& connection);

}  // namespace cfdi33::cli

#endif
