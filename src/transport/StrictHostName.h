// The host-name check of both transports: the host must be named by a
// subject alternative name of the server's certificate. The common name is
// never looked at, where OpenSSL and libcurl would fall back to it.
#ifndef CFDI33_TRANSPORT_STRICTHOSTNAME_H
#define CFDI33_TRANSPORT_STRICTHOSTNAME_H

#include <openssl/ssl.h>

#include <string>

namespace CFDI33::Transport {

// Sets the check on the context's verification parameters, so it is part of
// the chain's verification; `host` is a name or an IP address. Returns false
// when OpenSSL refused the setting.
bool RequireHostInSubjectAltNames(SSL_CTX* context, const std::string& host);

}  // namespace CFDI33::Transport

#endif
