/*
 * Opens a TCP connection to the service, adds a verified TLS handshake for https, and turns a
 * failure into a readable reason. RequireReachable skips this behind a proxy; otherwise it parses
 * the URL, times ProbeService, traces the result if asked to, and raises the failure. ProbeService
 * runs Connect and then Handshake on one socket that it owns. Both ProbeService and Handshake
 * return an empty optional for success and a text for failure. No HTTP request is sent.
 */
#include "cli/service/ServiceProbe.h"

#include "cli/failures/CliFailure.h"
#include "cli/service/CallTrace.h"

#include "handles/UniqueFd.h"
#include "handles/UniqueHandle.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cfdi33::cli {

namespace {

// Bounds each wait, not the whole probe: it applies anew to each address tried and to each send or
// receive.
constexpr int kTimeoutMs = 10000;

using AddrinfoPtr = cfdi33::handles::UniqueHandle<addrinfo, freeaddrinfo>;
using SslCtxPtr = cfdi33::handles::UniqueHandle<SSL_CTX, SSL_CTX_free>;
using SslPtr = cfdi33::handles::UniqueHandle<SSL, SSL_free>;

// A connected blocking socket with send and receive time-outs, or -1 and the
// reason.
int Connect(const ServiceAddress& address, std::string& reason) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
        error != 0) {
        reason = "cannot resolve " + address.host + ": " + gai_strerror(error);
        return -1;
    }
    const AddrinfoPtr list(found);
    // Stands only if no socket can be created for a listed address; a failed connection overwrites
    // it, so the caller sees the last such failure.
    reason = "no address";
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // On a blocking socket connect could wait for the system's own, much longer limit;
        // non-blocking, it returns EINPROGRESS and poll sets the limit.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        int error = 0;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd waiting{fd, POLLOUT, 0};
                error = poll(&waiting, 1, kTimeoutMs) == 1 ? 0 : ETIMEDOUT;
                socklen_t size = sizeof error;
                // POLLOUT is also raised when the attempt failed, for example when it was refused,
                // so SO_ERROR has to tell the outcome.
                if (error == 0) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            }
        }
        if (error == 0) {
            // Blocking mode is restored because Handshake calls SSL_connect once and has no retry
            // loop; the two time-outs then keep it from waiting forever on a silent peer.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            timeval limit{kTimeoutMs / 1000, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            return fd;
        }
        reason = std::string("cannot connect: ") + std::strerror(error);
        close(fd);
    }
    return -1;
}

bool IsIpLiteral(const std::string& host) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::string VerifyFailure(long result, const std::string& host) {
    const std::string detail = X509_verify_cert_error_string(result);
    switch (result) {
        case X509_V_ERR_CERT_HAS_EXPIRED: return "the service's certificate has expired";
        case X509_V_ERR_CERT_NOT_YET_VALID: return "the service's certificate is not valid yet";
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return "the service's certificate is for another name than " + host;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return "the service's certificate is not trusted (" + detail + ")";
        default: return "the service's certificate was refused (" + detail + ")";
    }
}

std::optional<std::string> Handshake(int fd, const std::string& host) {
    const SslCtxPtr context(SSL_CTX_new(TLS_client_method()));
    if (!context || SSL_CTX_set_default_verify_paths(context.get()) != 1) {
        return std::string("TLS cannot be set up");
    }
    // A client does not stop at a bad certificate by default; this makes SSL_connect fail on one.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    const SslPtr ssl(SSL_new(context.get()));
    if (!ssl) return std::string("TLS cannot be set up");
    X509_VERIFY_PARAM* parameters = SSL_get0_param(ssl.get());
    // An address is matched against the IP entries of the certificate and gets no server name
    // extension, which is defined for DNS names only.
    if (IsIpLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), 0);
        // SSL_set_tlsext_host_name is a macro with a C cast.
        SSL_ctrl(ssl.get(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host.c_str()));
    }
    // The SSL object does not take over the descriptor, so ProbeService still closes it.
    SSL_set_fd(ssl.get(), fd);
    // Drops errors left by earlier OpenSSL calls on this thread, so that the one peeked at below
    // comes from this handshake.
    ERR_clear_error();
    if (SSL_connect(ssl.get()) == 1) {
        SSL_shutdown(ssl.get());
        return std::nullopt;
    }
    // X509_V_OK is also the value when no certificate was presented, so after a failed handshake
    // it means only that the cause lies elsewhere, such as in a protocol mismatch.
    const long verified = SSL_get_verify_result(ssl.get());
    std::string reason =
        verified != X509_V_OK ? VerifyFailure(verified, host) : "the TLS handshake failed";
    if (verified == X509_V_OK) {
        if (const unsigned long error = ERR_peek_last_error(); error != 0) {
            char text[256];
            ERR_error_string_n(error, text, sizeof text);
            reason += std::string(" (") + text + ")";
        }
    }
    return reason +
           "; certificates are trusted from the system's store, or from the PEM file "
           "that SSL_CERT_FILE names";
}

}  // namespace

std::optional<std::string> ProbeService(const ServiceAddress& address) {
    std::string reason;
    const handles::UniqueFd socket(Connect(address, reason));
    if (socket.Get() < 0) return reason;
    if (!address.tls) return std::nullopt;
    return Handshake(socket.Get(), address.host);
}

void RequireReachable(const Connection& connection) {
    if (!connection.context.ProxyHost.empty()) {
        if (connection.verbose)
            Trace("probe skipped: the calls go through the proxy", connection.trace_as_json);
        return;
    }
    const ServiceAddress address = ParseServiceAddress(connection.context.ServiceUrl);
    const auto start = std::chrono::steady_clock::now();
    const auto reason = ProbeService(address);
    // Traced before the throw below, so a failed probe shows up with its duration too.
    if (connection.verbose) {
        Trace(ProbeTraceLine(address, reason,
                             std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)),
              connection.trace_as_json);
    }
    if (reason) {
        throw CliFailure(kExitStatusError,
                         "the service at " + ShowAddress(address) +
                             " cannot be reached: " + *reason + "; nothing was sent",
                         {{"service", ShowAddress(address)}}, "probe_failure");
    }
}

}  // namespace cfdi33::cli
