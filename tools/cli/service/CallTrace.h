// -v: one line on stderr for each service call and each probe of the
// service, so that a slow or failing run shows where its time went. The
// library retries inside one call and does not tell its caller about the
// attempts, so a line covers one call with all its attempts. The line names
// the method, the address without user information or query, the outcome and
// the time; never the token, a header or a body.
#ifndef CFDI33_TOOLS_CLI_CALLTRACE_H
#define CFDI33_TOOLS_CLI_CALLTRACE_H

#include "cli/service/ConnectionOptions.h"
#include "cli/service/ServiceAddress.h"

#include <CFDI33/CFDI33.h>

#include <chrono>
#include <optional>
#include <string>

namespace cfdi33::cli {

// "http://host:port/base/api/Stamping" for the base URL and the path the
// library posts to.
std::string CallAddress(const std::string& service_url, const std::string& path);

// "POST <address>: status 0 OK, reply SUCCESS, 12 ms"
std::string CallTraceLine(const std::string& address, const CFDI33::StatusCodeInfo& status,
                          const CFDI33::ResultHead& reply, std::chrono::milliseconds took);

// "probe host:port (TLS): reachable, 3 ms" or the reason it is not.
std::string ProbeTraceLine(const ServiceAddress& address, const std::optional<std::string>& failure,
                           std::chrono::milliseconds took);

// The line on stderr, on a line of its own even beside a progress line; as
// a JSON object of kind "trace" where stderr is the JSON stream.
void Trace(const std::string& line, bool as_json = false);

// Runs call (a library call that fills reply) and, with -v, traces it.
template <typename Call>
CFDI33::StatusCodeInfo TracedCall(const Connection& connection, const std::string& path,
                                  const CFDI33::ResultHead& reply, Call call) {
    const auto start = std::chrono::steady_clock::now();
    CFDI33::StatusCodeInfo status = call();
    if (connection.verbose) {
        Trace(CallTraceLine(CallAddress(connection.context.ServiceUrl, path), status, reply,
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)),
              connection.trace_as_json);
    }
    return status;
}

}  // namespace cfdi33::cli

#endif
