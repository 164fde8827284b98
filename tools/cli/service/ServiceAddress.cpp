/*
 * Cuts a service URL by hand into scheme, host and port, and raises a usage error as soon as a
 * part does not fit. The steps depend on their order, since each works on what the one before left
 * over: scheme, authority, user information, then host and port. ShowAddress joins host and port
 * again for messages.
 */
#include "cli/service/ServiceAddress.h"

#include "common/AsciiLower.h"

#include "cli/failures/CliFailure.h"

namespace cfdi33::cli {

ServiceAddress ParseServiceAddress(const std::string& url) {
    const auto scheme_end = url.find("://");
    const std::string scheme = scheme_end == std::string::npos
                                   ? std::string()
                                   : tools::AsciiLower(url.substr(0, scheme_end));
    if (scheme != "http" && scheme != "https") {
        throw CliFailure(kExitUsage,
                         scheme.empty()
                             ? "the service URL needs a scheme: http://HOST[:PORT] or https://..."
                             : "the service URL's scheme \"" + scheme + "\" is not http or https");
    }
    ServiceAddress address;
    address.tls = scheme == "https";
    std::string authority = url.substr(scheme_end + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Searching for the last '@' drops a password that itself contains one: "u:p@x@host:8443"
    // leaves "host:8443".
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos)
            throw CliFailure(kExitUsage, "the service URL's host is malformed");
        address.host = authority.substr(1, close - 1);
        if (authority.size() > close + 1 && authority[close + 1] == ':')
            port = authority.substr(close + 2);
    } else {
        // Without brackets the first colon ends the host, so a bare "::1" gives an empty host and
        // is refused below.
        const auto colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (address.host.empty()) throw CliFailure(kExitUsage, "the service URL names no host");
    // The length and digit checks come first so that std::stoul can neither throw nor overflow;
    // "65536" passes both and fails the range check.
    if (!port.empty() &&
        (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
         std::stoul(port) == 0 || std::stoul(port) > 65535)) {
        throw CliFailure(kExitUsage,
                         "the service URL's port \"" + port + "\" is not a port number");
    }
    // The default also applies to "host:", where the colon is there but the port is empty.
    address.port = port.empty() ? (address.tls ? "443" : "80") : port;
    return address;
}

std::string ShowAddress(const ServiceAddress& address) {
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

}  // namespace cfdi33::cli
