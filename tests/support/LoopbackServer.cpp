#include "tests/support/LoopbackServer.h"

#include "tests/support/LoopbackAcceptor.h"
#include "tests/support/ReplyScript.h"
#include "tests/support/RequestLog.h"
#include "tests/support/ScriptedSessions.h"
#include "tests/support/SelfSignedCertificate.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace cfdi33::testing {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// A fresh file in the temporary folder; a random name keeps parallel tests apart.
std::string WriteTempFile(const std::string& content) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("cfdi33-loopback-" + std::to_string(entropy()) + std::to_string(entropy()) + ".pem");
        // A taken name uses up one of the 16 attempts, because opening that file would truncate
        // it.
        if (std::filesystem::exists(path)) continue;
        std::ofstream file(path, std::ios::binary);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        file.close();
        // Buffered data may reach the disk only in close(), so this one check after it covers a
        // failed open, write and flush.
        if (!file) {
            std::filesystem::remove(path);
            throw std::runtime_error("cannot write the temporary certificate file");
        }
        return path.string();
    }
    throw std::runtime_error("cannot create a temporary certificate file");
}

}  // namespace

// The order of the members matters, as they are destroyed in reverse: the acceptor goes first,
// then io with the sessions' handlers, and only then the TLS context, the script and the log those
// sessions refer to.
struct LoopbackServer::Impl {
    explicit Impl(Options opts);
    ~Impl();
    void Accept();

    Options options;
    RequestLog log;
    ReplyScript script;
    SelfSignedCertificate certificate;
    std::string certificate_file;
    // The TLS context outlives the io_context, which destroys the sessions' streams.
    std::optional<asio::ssl::context> tls;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    uint16_t port = 0;
    std::thread thread;
};

LoopbackServer::Impl::Impl(Options opts) : options(std::move(opts)) {
    if (options.tls) {
        certificate = GenerateSelfSignedCertificate(options.certificate);
        certificate_file = WriteTempFile(certificate.certificate_pem);
        tls.emplace(asio::ssl::context::tls_server);
        tls->use_certificate_chain(asio::buffer(certificate.certificate_pem));
        tls->use_private_key(asio::buffer(certificate.private_key_pem), asio::ssl::context::pem);
    }
    port = ListenOnLoopback(acceptor);
    Accept();
    thread = std::thread([this] { io.run(); });
}

LoopbackServer::Impl::~Impl() {
    // Pending handlers (held, delayed or half-read connections) are dropped with the
    // io_context, which closes their sockets.
    io.stop();
    // stop() only asks run() to return. The members may be destroyed only after the thread has
    // finished using them.
    if (thread.joinable()) thread.join();
    if (!certificate_file.empty()) std::remove(certificate_file.c_str());
}

void LoopbackServer::Impl::Accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec) return;
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls) {
            StartTlsSession(log, script, std::move(socket), *tls);
        } else {
            StartPlainSession(log, script, std::move(socket));
        }
        Accept();
    });
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

LoopbackServer::~LoopbackServer() = default;

std::string LoopbackServer::BaseUrl() const {
    return std::string(impl_->options.tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(impl_->port);
}

uint16_t LoopbackServer::Port() const { return impl_->port; }

void LoopbackServer::Enqueue(ScriptedReply reply) { impl_->script.Enqueue(std::move(reply)); }

void LoopbackServer::SetDefault(ScriptedReply reply) { impl_->script.SetDefault(std::move(reply)); }

std::vector<RecordedRequest> LoopbackServer::Requests() const { return impl_->log.All(); }

size_t LoopbackServer::RequestCount() const { return impl_->log.Count(); }

bool LoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    return impl_->log.WaitFor(count, timeout);
}

std::string LoopbackServer::CertificatePem() const {
    if (!impl_->options.tls) throw std::logic_error("CertificatePem: the server does not use TLS");
    return impl_->certificate.certificate_pem;
}

std::string LoopbackServer::CertificateFile() const {
    if (!impl_->options.tls) throw std::logic_error("CertificateFile: the server does not use TLS");
    return impl_->certificate_file;
}

}  // namespace cfdi33::testing
