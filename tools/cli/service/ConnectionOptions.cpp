/*
 * Declares the connection options on the application, collects their values and turns them into
 * the Connection that service calls use. GivenConnectionOptions merges command line and
 * environment into plain strings without judging them; ResolveConnection then checks what is
 * required and reads the secrets. RefuseMisplacedConnectionOptions works on the parsed command
 * line alone. FillRequestHead copies the resolved values into each request.
 */
#include "cli/service/ConnectionOptions.h"

#include "cli/failures/CliFailure.h"
#include "cli/help/HelpGroups.h"
#include "cli/service/SecretSource.h"
#include "cli/service/ServiceAddress.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

namespace cfdi33::cli {

namespace {

// The environment is read here and not through CLI11, so that an option's
// count says what the command line gave.
std::string GivenOr(const CLI::App& app, const char* name, const char* variable = nullptr) {
    // The command line wins over the variable, and with neither the result is empty. An option
    // name that is not registered raises no error here and falls through to the variable, so the
    // names must match those in AddGlobalConnectionOptions exactly.
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option != nullptr && option->count() > 0) return option->as<std::string>();
    const char* value = variable == nullptr ? nullptr : std::getenv(variable);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

// The group is more than a help heading: RefuseMisplacedConnectionOptions finds the connection
// options by it, so an option added without it would not be checked there.
void AddGlobalConnectionOptions(CLI::App& app) {
    app.add_option("--url", "Service base URL (or CFDI33_URL)")
        ->type_name("URL")
        ->group(kConnectionGroup);
    app.add_option("--token-file",
                   "File whose first line is the access token (or the token in CFDI33_TOKEN)")
        ->type_name("FILE")
        ->group(kConnectionGroup);
    app.add_option("--account-rfc", "RFC of the service account (or CFDI33_ACCOUNT_RFC)")
        ->type_name("RFC")
        ->group(kConnectionGroup);
    app.add_option("--proxy", "Proxy URI, e.g. http://proxy:3128 (or CFDI33_PROXY)")
        ->type_name("URI")
        ->group(kConnectionGroup);
    app.add_option("--proxy-user", "Proxy user name")->type_name("NAME")->group(kConnectionGroup);
    app.add_option("--proxy-password-file",
                   "File holding the proxy password (or CFDI33_PROXY_PASSWORD)")
        ->type_name("FILE")
        ->group(kConnectionGroup);
}

void UseConnectionOptions(CLI::App& command) { command.group(kServiceSubcommands); }

ConnectionOptions GivenConnectionOptions(const CLI::App& command) {
    // The options are registered on the application and not on the subcommand, so they are looked
    // up at the root.
    const CLI::App& app = RootOf(command);
    ConnectionOptions options;
    options.url = GivenOr(app, "--url", "CFDI33_URL");
    // Only the file's name is taken here. CFDI33_TOKEN holds the token itself and not a path, so
    // it is left to ResolveConnection; the proxy password works the same way.
    options.token_file = GivenOr(app, "--token-file");
    options.account_rfc = GivenOr(app, "--account-rfc", "CFDI33_ACCOUNT_RFC");
    options.proxy = GivenOr(app, "--proxy", "CFDI33_PROXY");
    options.proxy_user = GivenOr(app, "--proxy-user");
    options.proxy_password_file = GivenOr(app, "--proxy-password-file");
    const OutputFlags flags = GivenOutputFlags(command);
    options.json = flags.json;
    options.quiet = flags.quiet;
    options.verbose = flags.verbose;
    return options;
}

void RefuseMisplacedConnectionOptions(const CLI::App& app) {
    // Without arguments get_subcommands gives the subcommands that were parsed, not all that
    // exist.
    for (const CLI::App* command : app.get_subcommands()) {
        if (CallsService(*command)) continue;
        for (const CLI::Option* option : OptionsIn(app, kConnectionGroup)) {
            // The count covers the command line only, so a CFDI33_URL set in the environment does
            // not stop a subcommand that calls no service.
            if (option->count() == 0) continue;
            throw CliFailure(kExitUsage, option->get_name() +
                                             " is an option of the subcommands "
                                             "that call the service; " +
                                             command->get_name() + " calls none");
        }
    }
}

// The URL is checked before the token, so a run that lacks both is told about the URL.
// trace_as_json is not set here and keeps its default of false; the caller sets it where it
// applies.
Connection ResolveConnection(const ConnectionOptions& options) {
    Connection connection;
    if (options.url.empty()) {
        throw CliFailure(kExitUsage, "no service URL: give --url or set CFDI33_URL");
    }
    // The parsed address is not kept: the context gets the URL as it was given.
    ParseServiceAddress(options.url);
    connection.context.ServiceUrl = options.url;
    const auto token = FindSecret(options.token_file, "CFDI33_TOKEN", "the token file");
    // An empty token is treated like a missing one.
    if (!token || token->empty()) {
        throw CliFailure(kExitUsage, "no access token: give --token-file or set CFDI33_TOKEN");
    }
    connection.token = *token;
    connection.account_rfc = options.account_rfc;
    connection.verbose = options.verbose;
    // Without a proxy the user and password options have no effect. The password is looked up only
    // when there is a user, and one that is not found is sent as empty.
    if (!options.proxy.empty()) {
        connection.context.ProxyHost = options.proxy;
        connection.context.ProxyUser = options.proxy_user;
        if (!options.proxy_user.empty()) {
            connection.context.ProxyPassword =
                FindSecret(options.proxy_password_file, "CFDI33_PROXY_PASSWORD",
                           "the proxy password file")
                    .value_or("");
        }
    }
    return connection;
}

void FillRequestHead(CFDI33::RequestHead& head, const Connection& connection) {
    head.Token = connection.token;
    // May be empty, since ResolveConnection does not require an account RFC.
    head.RFC = connection.account_rfc;
    head.Producto = "cfdi33";
    head.VersionProducto = CFDI33_CLI_VERSION;
    head.TipoProducto = "CLI";
}

}  // namespace cfdi33::cli
