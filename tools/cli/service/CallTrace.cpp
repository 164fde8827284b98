/*
 * Builds the trace lines for service calls and probes and writes them to stderr. The address shown
 * is put together again from the parsed service address and the path of the base URL, so a query
 * or fragment does not reach the line. The line builders only return text; Trace does the writing
 * and picks the plain or the JSON form.
 */
#include "cli/service/CallTrace.h"

#include "cli/output/RecordPrinter.h"
#include "cli/output/TerminalLine.h"
#include "cli/service/ServiceOutcome.h"

#include <cstdio>

namespace cfdi33::cli {

namespace {

// The path of the base URL, without query or fragment (which may carry a
// key).
std::string BasePath(const std::string& url) {
    // The scheme goes first, since its slashes would be taken for the start of the path. The query
    // goes before the search for a slash, as it may hold one: "host:8443?k=/x" gives an empty
    // path, "host:8443/base?k=/x" gives "/base".
    const auto scheme_end = url.find("://");
    std::string rest = scheme_end == std::string::npos ? url : url.substr(scheme_end + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto slash = rest.find('/');
    return slash == std::string::npos ? std::string() : rest.substr(slash);
}

std::string Milliseconds(std::chrono::milliseconds took) {
    return std::to_string(took.count()) + " ms";
}

}  // namespace

std::string CallAddress(const std::string& service_url, const std::string& path) {
    const ServiceAddress address = ParseServiceAddress(service_url);
    return (address.tls ? "https://" : "http://") + ShowAddress(address) + BasePath(service_url) +
           path;
}

std::string CallTraceLine(const std::string& address, const CFDI33::StatusCodeInfo& status,
                          const CFDI33::ResultHead& reply, std::chrono::milliseconds took) {
    std::string line = "POST " + address + ": status " + std::to_string(status.Code) + " " +
                       StatusCodeName(status.Code);
    // The reply's result type is shown only for a call with status OK; for any other status the
    // line goes from the status name to the time.
    if (status.Code == CFDI33::OK)
        line += std::string(", reply ") + ResultTypeName(reply.ResultType);
    return line + ", " + Milliseconds(took);
}

// An empty failure means that the probe succeeded and reads as "reachable"; otherwise its text
// stands in the same place.
std::string ProbeTraceLine(const ServiceAddress& address, const std::optional<std::string>& failure,
                           std::chrono::milliseconds took) {
    return "probe " + ShowAddress(address) + (address.tls ? " (TLS)" : "") + ": " +
           failure.value_or("reachable") + ", " + Milliseconds(took);
}

void Trace(const std::string& line, bool as_json) {
    // One write, so that the lines of calls running at once do not mix.
    if (as_json) {
        // The JSON form goes without the line eraser and the "cfdi33: " prefix, so that each line
        // is one whole object.
        std::fputs((ToJson({{"kind", "trace"}, {"message", line}}) + "\n").c_str(), stderr);
        return;
    }
    std::fputs((LineEraser(stderr) + ("cfdi33: " + line) + "\n").c_str(), stderr);
}

}  // namespace cfdi33::cli
