// One connection (and TLS handshake for https) of the tool's own before a
// batch, so that an unreachable or untrusted service is named at once rather
// than after every document's retries.
#ifndef CFDI33_TOOLS_CLI_SERVICEPROBE_H
#define CFDI33_TOOLS_CLI_SERVICEPROBE_H

#include "ServiceAddress.h"

#include <optional>
#include <string>

namespace cfdi33::cli {

// Nothing when the service accepts a connection (and, for https, presents a
// certificate that this machine trusts for its name); else why not. The
// trusted certificates are the system's, or those of SSL_CERT_FILE.
std::optional<std::string> ProbeService(const ServiceAddress& address);

}  // namespace cfdi33::cli

#endif
