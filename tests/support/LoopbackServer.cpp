/*
 * Acts as a scripted HTTP or HTTPS server for tests, on one background thread. Impl opens the
 * acceptor and queues the first accept before that thread starts the event loop. An accepted
 * socket becomes a Session, which reads a request, logs it, takes the next reply from the script
 * and acts it out, then reads again or ends the connection. The log and the script are where the
 * test's threads and the server thread meet. Sessions hold references to both, so Impl must keep
 * them until the event loop has let go of the last session.
 */
#include "LoopbackServer.h"

#include "AsyncReadRequest.h"
#include "LoopbackAcceptor.h"
#include "RequestLog.h"
#include "SelfSignedCertificate.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace cfdi33::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;

namespace {

ScriptedReply InitialDefault() {
    ScriptedReply reply;
    reply.status = 500;
    // An empty type makes Answer leave out Content-Type, so an unscripted request gets a bare 500.
    reply.content_type.clear();
    return reply;
}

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

// Deterministic junk that no HTTP client can take for a status line.
std::string GarbageBytes() {
    // The fixed seed makes the generator yield the same sequence on each run.
    std::mt19937 random(20240917u);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string junk(512, '\0');
    // Starts at 1 so that the first byte stays zero. A status line begins with "HTTP/", so the
    // junk cannot pass for one whatever the other bytes are.
    for (size_t i = 1; i < junk.size(); ++i) junk[i] = static_cast<char>(byte(random));
    return junk;
}

// Put together as text, since prepare_payload would fill in the true body length and spoil the
// broken promise this reply depends on.
std::string HeadOnly(const ScriptedReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                       std::string(http::obsolete_reason(static_cast<http::status>(reply.status))) +
                       "\r\n";
    if (!reply.content_type.empty()) head += "Content-Type: " + reply.content_type + "\r\n";
    for (const auto& [name, value] : reply.extra_headers) head += name + ": " + value + "\r\n";
    // Announces 4096 bytes more than are sent: a 10-byte body is declared as 4106, so the client
    // is still waiting for the rest when the reset arrives.
    head += "Content-Length: " + std::to_string(reply.body.size() + 4096) + "\r\n\r\n";
    return head + reply.body;
}

}  // namespace

namespace loopback_detail {

// Replies waiting for requests; filled by the test thread, drained by the server thread.
class ReplyScript {
public:
    void Enqueue(ScriptedReply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(reply));
    }
    void SetDefault(ScriptedReply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        default_ = std::move(reply);
    }
    ScriptedReply Next() {
        std::lock_guard<std::mutex> lock(mutex_);
        // The default is copied rather than moved, so it can answer any number of requests once
        // the queue has run out.
        if (queue_.empty()) return default_;
        ScriptedReply next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }

private:
    // Guards the queue and the default alike, so a request sees a replacement either whole or not
    // at all.
    std::mutex mutex_;
    std::deque<ScriptedReply> queue_;
    ScriptedReply default_ = InitialDefault();
};

}  // namespace loopback_detail

using loopback_detail::ReplyScript;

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

namespace loopback_detail {

// One client connection, over a plain socket or a TLS stream. Pending operations hold a shared_ptr
// to the session in their handlers, and nothing else owns it. When a handler returns without
// starting another operation, the session is destroyed and its socket closes with it.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(RequestLog& log, ReplyScript& script, Stream stream)
        : log_(log), script_(script), stream_(std::move(stream)), timer_(stream_.get_executor()) {}

    void Start() {
        // Decided at compile time because a plain socket has no async_handshake to compile
        // against.
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->Close();
                                        self->ReadRequest();
                                    });
        } else {
            ReadRequest();
        }
    }

private:
    tcp::socket& Socket() { return beast::get_lowest_layer(stream_); }

    void ReadRequest() {
        // A Beast parser serves a single message, so each request gets a new one. The buffer is
        // kept, as it may already hold the start of the next request.
        parser_.emplace();
        AsyncReadRequest(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec) {
                             if (ec) return self->Close();
                             self->OnRequest();
                         });
    }

    void OnRequest() {
        http::request<http::string_body> request = parser_->release();
        // The request is gone when this method returns, but the answer may follow after a delay,
        // so what Answer needs from it moves into members.
        keep_alive_ = request.keep_alive();
        version_ = request.version();
        // Logged before the reply is chosen, so a test can also wait for requests that are delayed
        // or get no answer.
        log_.Add(ToRecordedRequest(request));
        reply_ = script_.Next();
        if (reply_.delay.count() > 0) {
            timer_.expires_after(reply_.delay);
            timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
                if (!ec) self->Answer();
            });
        } else {
            Answer();
        }
    }

    void Answer() {
        auto self = this->shared_from_this();
        switch (reply_.action) {
            case ScriptedReply::Action::Reply:
                response_.emplace();
                response_->version(version_);
                // The numeric overload lets a script use codes that Beast's enumeration lacks.
                response_->result(static_cast<unsigned>(reply_.status));
                if (!reply_.content_type.empty())
                    response_->set(http::field::content_type, reply_.content_type);
                response_->body() = reply_.body;
                response_->keep_alive(keep_alive_);
                // Derives Content-Length from the body, so it has to come after the body is set.
                response_->prepare_payload();
                // insert adds a field beside one of the same name instead of replacing it, so a
                // script can send a duplicate, such as a second Content-Type.
                for (const auto& [name, value] : reply_.extra_headers)
                    response_->insert(name, value);
                // async_write keeps only a reference to the message, which is why the response is
                // a member and not a local.
                http::async_write(stream_, *response_, [self](beast::error_code ec, std::size_t) {
                    if (ec) return self->Close();
                    if (self->keep_alive_) return self->ReadRequest();
                    self->CloseGracefully();
                });
                return;
            case ScriptedReply::Action::CloseWithoutReply: return Close();
            case ScriptedReply::Action::ResetAfterHeaders:
                // Held in a member because asio::buffer does not copy, and the bytes must last
                // until the write completes.
                raw_ = HeadOnly(reply_);
                asio::async_write(
                    stream_, asio::buffer(raw_), [self](beast::error_code ec, std::size_t) {
                        if (ec) return self->Reset();
                        // Lets the client take in the head before the reset arrives.
                        self->timer_.expires_after(std::chrono::milliseconds(20));
                        self->timer_.async_wait([self](beast::error_code) { self->Reset(); });
                    });
                return;
            case ScriptedReply::Action::NeverAnswer: return Hold();
            case ScriptedReply::Action::Garbage:
                raw_ = GarbageBytes();
                asio::async_write(stream_, asio::buffer(raw_),
                                  [self](beast::error_code, std::size_t) { self->Close(); });
                return;
        }
    }

    // Keeps the session alive (and the socket open) until the client leaves or the server stops.
    void Hold() {
        // A pending read is how the client's departure is noticed: end of stream or a reset ends
        // it with an error. Bytes that do arrive are dropped and the read starts again. With TLS
        // this reads the socket beneath the stream, so nothing is decrypted.
        Socket().async_read_some(asio::buffer(sink_), [self = this->shared_from_this()](
                                                          beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->Hold();
        });
    }

    void CloseGracefully() {
        // TLS announces its end with a close_notify, without which a client may report a truncated
        // stream. On plain TCP only the sending side is shut here, and the socket closes when the
        // last handler releases the session.
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            stream_.async_shutdown(
                [self = this->shared_from_this()](beast::error_code) { self->Close(); });
        } else {
            beast::error_code ignored;
            Socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    void Close() {
        beast::error_code ignored;
        Socket().close(ignored);
    }

    void Reset() {
        beast::error_code ignored;
        // Lingering for zero seconds makes close() discard unsent data and send RST instead of the
        // usual FIN.
        Socket().set_option(asio::socket_base::linger(true, 0), ignored);
        Socket().close(ignored);
    }

    RequestLog& log_;
    ReplyScript& script_;
    Stream stream_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<http::response<http::string_body>> response_;
    ScriptedReply reply_;
    bool keep_alive_ = false;
    unsigned version_ = 11;
    std::string raw_;
    char sink_[1024];
};

}  // namespace loopback_detail

using loopback_detail::Session;

LoopbackServer::Impl::Impl(Options opts) : options(opts) {
    if (options.tls) {
        certificate = GenerateSelfSignedCertificate(options.certificate);
        certificate_file = WriteTempFile(certificate.certificate_pem);
        tls.emplace(asio::ssl::context::tls_server);
        tls->use_certificate_chain(asio::buffer(certificate.certificate_pem));
        tls->use_private_key(asio::buffer(certificate.private_key_pem), asio::ssl::context::pem);
    }
    // The port is already listening when the constructor returns, so a client that connects at
    // once waits in the backlog instead of being refused.
    port = ListenOnLoopback(acceptor);
    // run() returns as soon as it has no work, so an accept must be pending before the thread
    // starts.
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
    // Each successful accept queues the next one, so one accept is pending at a time. An error
    // ends the chain.
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        beast::error_code ignored;
        // Turns off Nagle's algorithm, so small writes are not held back for an earlier
        // acknowledgement.
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls) {
            std::make_shared<Session<TlsStream>>(log, script, TlsStream(std::move(socket), *tls))
                ->Start();
        } else {
            std::make_shared<Session<tcp::socket>>(log, script, std::move(socket))->Start();
        }
        Accept();
    });
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : impl_(std::make_unique<Impl>(options)) {}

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
