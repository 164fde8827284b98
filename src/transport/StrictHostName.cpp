/*
 * Ties a server certificate to one host through OpenSSL's own verification parameters.
 */
#include "transport/StrictHostName.h"

#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace CFDI33::Transport {

bool RequireHostInSubjectAltNames(SSL_CTX* context, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    // Fails for text that is no IP address, which is then set as a name.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1) return true;
    return X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

}  // namespace CFDI33::Transport
