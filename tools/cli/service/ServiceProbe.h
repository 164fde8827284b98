// One connection (and TLS handshake for https) of the tool's own before the
// first request, so that an unreachable or untrusted service is named at once
// rather than after the library's retries.
#ifndef CFDI33_TOOLS_CLI_SERVICEPROBE_H
#define CFDI33_TOOLS_CLI_SERVICEPROBE_H

#include "cli/service/ConnectionOptions.h"
#include "cli/service/ServiceAddress.h"

#include <optional>
#include <string>

namespace cfdi33::cli {

// Nothing when the service accepts a connection (and, for https, presents a
// certificate that this machine trusts for its name); else why not. The
// trusted certificates are the system's, or those of SSL_CERT_FILE.
std::optional<std::string> ProbeService(const ServiceAddress& address);

// Every service command calls this before its first request: raises
// CliFailure (kExitStatusError) naming why the service cannot be reached.
// Through a proxy the tool cannot see the service itself, so it does nothing;
// the calls will tell.
void RequireReachable(const Connection& connection);

}  // namespace cfdi33::cli

#endif
