// The parts of a service base URL that the tool needs before it calls the
// library: the scheme (http or https), the host and the port.
#ifndef CFDI33_TOOLS_CLI_SERVICEADDRESS_H
#define CFDI33_TOOLS_CLI_SERVICEADDRESS_H

#include <string>

namespace cfdi33::cli {

struct ServiceAddress {
    bool tls = false;
    std::string host;  // without the brackets of an IPv6 literal
    std::string port;
};

// Raises CliFailure (usage error) for a URL without the http:// or https://
// scheme or without a host. User information in the URL is dropped, so the
// result can be shown.
ServiceAddress ParseServiceAddress(const std::string& url);

// "host:port", for messages.
std::string ShowAddress(const ServiceAddress& address);

}  // namespace cfdi33::cli

#endif
