/*
 * Gives the tests one stream interface over plain TCP and over TLS, so the same case can run both
 * ways. OpenStream picks the implementation: the plain one forwards to RawConnection, while the
 * TLS one owns its socket and OpenSSL objects and collects decrypted bytes in a buffer from which
 * responses are cut. Both connect and, for TLS, shake hands in the constructor, so a stream that
 * exists is ready for use and failures arrive as exceptions.
 */
#include "tests/sandbox/ClientStream.h"

#include "tests/support/SelfSignedCertificate.h"

#include <cpprest/json.h>
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <stdexcept>

namespace cfdi33::testing {
namespace {

using Clock = std::chrono::steady_clock;

class PlainStream : public ClientStream {
public:
    PlainStream(uint16_t port, const std::string& source) : connection_(port, source) {}
    bool Send(const std::string& bytes) override { return connection_.Send(bytes); }
    std::optional<RawResponse> ReadResponse(std::chrono::milliseconds timeout) override {
        return connection_.ReadResponse(timeout);
    }
    bool WaitForClose(std::chrono::milliseconds timeout) override {
        return connection_.WaitForClose(timeout);
    }

private:
    RawConnection connection_;
};

// Returns a connected loopback socket that the caller must close; on failure it is closed here
// before the throw.
int ConnectedSocket(uint16_t port, const std::string& source_address) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An empty source address skips the bind and leaves the choice to the kernel. Otherwise the
    // bind must come before connect; the port in source stays 0, so the kernel picks a free one.
    if ((!source_address.empty() &&
         (inet_pton(AF_INET, source_address.c_str(), &source.sin_addr) != 1 ||
          bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)) ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("connect from " + source_address);
    }
    return fd;
}

class TlsStream : public ClientStream {
public:
    TlsStream(uint16_t port, const std::string& source)
        : context_(SSL_CTX_new(TLS_client_method())), fd_(ConnectedSocket(port, source)) {
        // OpenSSL writes with write(): a server that has closed must not end the test.
        signal(SIGPIPE, SIG_IGN);
        // The handshake waits while every slot of the server is taken; a bound for a hung test.
        timeval limit{10, 0};
        // With this limit a blocked read inside SSL_connect fails after 10 s, and the constructor
        // then throws.
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // Records without data (session tickets) then end a read instead of
        // blocking it until data comes.
        SSL_CTX_clear_mode(context_, SSL_MODE_AUTO_RETRY);
        // SSL_new copies the mode from the context, so the mode has to be cleared before this
        // call.
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, fd_);
        if (SSL_connect(ssl_) != 1) {
            // A destructor does not run for an object whose constructor throws, so the resources
            // are freed by hand.
            Release();
            throw std::runtime_error("TLS handshake");
        }
    }
    ~TlsStream() override { Release(); }
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    bool Send(const std::string& bytes) override {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const int n =
                SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    std::optional<RawResponse> ReadResponse(std::chrono::milliseconds timeout) override {
        const auto deadline = Clock::now() + timeout;
        // pending_ keeps bytes beyond the response taken, so the next call can start with them.
        // The deadline is fixed once and shared by all the reads, so data arriving in drips cannot
        // extend the wait.
        return TakeResponse(pending_, [&] { return Receive(deadline) > 0; });
    }

    bool WaitForClose(std::chrono::milliseconds timeout) override {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            const int n = Receive(deadline);
            if (n < 0) return true;
            if (n == 0) return false;
            // Data that arrives while waiting is dropped: only the end of the connection counts
            // here.
            pending_.clear();
        }
    }

private:
    // Bytes read, 0 on time-out, -1 when the connection ended.
    int Receive(Clock::time_point deadline) {
        // poll sees only the socket, not bytes OpenSSL has already decrypted. Those are taken
        // first, or the wait could time out with data at hand.
        while (SSL_pending(ssl_) == 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The cast drops fractions, so with less than 1 ms left this counts as a time-out.
            if (left.count() <= 0) return 0;
            pollfd poll_fd{fd_, POLLIN, 0};
            const int ready = poll(&poll_fd, 1, static_cast<int>(left.count()));
            if (ready == 0) return 0;
            if (ready < 0) return -1;
            // Records may hold no application data (a session ticket): read and look again.
            char buffer[16384];
            const int n = SSL_read(ssl_, buffer, sizeof buffer);
            if (n > 0) {
                pending_.append(buffer, static_cast<size_t>(n));
                return n;
            }
            const int error = SSL_get_error(ssl_, n);
            // WANT_READ is what a record without data gives: the loop polls again with the time
            // left. Other errors, an orderly TLS close among them, end the connection.
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return -1;
        }
        char buffer[16384];
        const int n = SSL_read(ssl_, buffer, sizeof buffer);
        if (n <= 0) return -1;
        pending_.append(buffer, static_cast<size_t>(n));
        return n;
    }

    // Can run twice without harm, since each handle is reset after it is freed. SSL_set_fd leaves
    // the socket to its caller, hence the separate close.
    void Release() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        ssl_ = nullptr;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (context_ != nullptr) SSL_CTX_free(context_);
        context_ = nullptr;
        // OpenSSL's error queue belongs to the thread; entries left over could make SSL_get_error
        // misjudge a later stream.
        ERR_clear_error();
    }

    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    std::string pending_;
};

}  // namespace

std::unique_ptr<ClientStream> OpenStream(bool tls, uint16_t port,
                                         const std::string& source_address) {
    if (tls) return std::make_unique<TlsStream>(port, source_address);
    return std::make_unique<PlainStream>(port, source_address);
}

void ExpectStreamServed(ClientStream& stream, std::chrono::milliseconds timeout) {
    auto response = stream.ReadResponse(timeout);
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(response) << "no reply";
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(web::json::value::parse(response->body).at("ResultType").as_string(), "SUCCESS");
}

std::vector<std::string> TlsArguments(const TempDir& folder) {
    const auto certificate = GenerateSelfSignedCertificate("127.0.0.1");
    Write(folder.File("cert.pem"), certificate.certificate_pem);
    Write(folder.File("key.pem"), certificate.private_key_pem);
    // The arguments are paths into the folder, so it must still exist when the sandbox reads them.
    return {"--tls-cert", folder.File("cert.pem"), "--tls-key", folder.File("key.pem")};
}

}  // namespace cfdi33::testing
