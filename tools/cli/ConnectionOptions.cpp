/*
 * Declares the connection flags on a subcommand and later turns the parsed values into a
 * Connection. AddConnectionOptions binds the flags to the fields of options, so that object must
 * outlive the parsing. ResolveConnection then checks the URL and finds the secrets, and
 * FillRequestHead copies the outcome into each request's head.
 */
#include "ConnectionOptions.h"

#include "CliFailure.h"
#include "OutputOptions.h"
#include "SecretSource.h"
#include "ServiceAddress.h"

namespace cfdi33::cli {

void AddConnectionOptions(CLI::App& command, ConnectionOptions& options) {
    command.add_option("--url", options.url, "Service base URL (or CFDI33_URL)")
        ->envname("CFDI33_URL")
        ->group("Connection");
    // No envname here or on --proxy-password-file: their variables hold the secret itself, not a
    // file name, and are read through FindSecret.
    command
        .add_option("--token-file", options.token_file,
                    "File whose first line is the access token (or the token in CFDI33_TOKEN)")
        ->group("Connection");
    command
        .add_option("--account-rfc", options.account_rfc,
                    "RFC of the service account (or CFDI33_ACCOUNT_RFC)")
        ->envname("CFDI33_ACCOUNT_RFC")
        ->group("Connection");
    command
        .add_option("--proxy", options.proxy, "Proxy URI, e.g. http://proxy:3128 (or CFDI33_PROXY)")
        ->envname("CFDI33_PROXY")
        ->group("Connection");
    command.add_option("--proxy-user", options.proxy_user, "Proxy user name")->group("Connection");
    command
        .add_option("--proxy-password-file", options.proxy_password_file,
                    "File holding the proxy password (or CFDI33_PROXY_PASSWORD)")
        ->group("Connection");
    AddOutputFlags(command, options.json, options.quiet);
}

Connection ResolveConnection(const ConnectionOptions& options) {
    Connection connection;
    if (options.url.empty()) {
        throw CliFailure(kExitUsage, "no service URL: give --url or set CFDI33_URL");
    }
    // The return value is not used; the context gets the URL text as given.
    ParseServiceAddress(options.url);
    connection.context.ServiceUrl = options.url;
    const auto token = FindSecret(options.token_file, "CFDI33_TOKEN", "the token file");
    // A token that is found but empty counts as missing.
    if (!token || token->empty()) {
        throw CliFailure(kExitUsage, "no access token: give --token-file or set CFDI33_TOKEN");
    }
    connection.token = *token;
    connection.account_rfc = options.account_rfc;
    // Without a proxy the user name and password file are ignored, and without a user name no
    // password is looked up. A password that isn't found becomes an empty one.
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
    head.RFC = connection.account_rfc;
    head.Producto = "cfdi33";
    head.VersionProducto = CFDI33_CLI_VERSION;
    head.TipoProducto = "CLI";
}

}  // namespace cfdi33::cli
