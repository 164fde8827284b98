#include "sandbox/server/HttpServer.h"

#include "sandbox/server/RequestRefusal.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cfdi33::sandbox {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// For the whole of a request once its first byte is in, and for a reply.
constexpr std::chrono::seconds kTransferTimeout{60};
constexpr std::chrono::seconds kHandshakeTimeout{30};
// A head still incomplete after this long is a client that trickles it, and
// a body this far behind its minimum rate one that stalls: either may be
// closed for a new client when every slot is taken.
constexpr std::chrono::seconds kSlowHead{1};
constexpr std::chrono::seconds kSlowBody{1};
// A connection that has only just been accepted, or has just sent a reply,
// most likely has its next request on the way: it is not closed for room
// before this long.
constexpr std::chrono::milliseconds kIdleGrace{50};
constexpr std::chrono::milliseconds kMakeRoomAgain{250};
constexpr std::chrono::milliseconds kMakeRoomSoonest{1};

// How long a connection must have waited before it may be closed for room.
std::chrono::milliseconds MinimumWait(Wait what) {
    switch (what) {
        case Wait::ForRequest: return kIdleGrace;
        case Wait::ForHead: return kSlowHead;
        case Wait::ForBody: return kSlowBody;
    }
    return kSlowHead;
}
// Replies at least this large leave buffers worth handing back to the system.
constexpr size_t kLargeExchange = size_t{1024} * 1024;
// How long a refused request's remaining bytes are read and dropped, so that
// closing does not reset the connection before the client has the reply.
constexpr std::chrono::seconds kLingerTimeout{2};
constexpr size_t kReadChunk = size_t{16} * 1024;
// The most one read of a body adds to it.
constexpr size_t kLargestBodyRead = size_t{64} * 1024;
constexpr std::chrono::milliseconds kFirstBackoff{10};
constexpr std::chrono::milliseconds kLastBackoff{1000};

// Accept errors that last as long as the process is short of descriptors or
// memory; retrying them at once would only spin.
void ReturnFreeMemory() {
#ifdef __GLIBC__
    // glibc keeps freed memory of its arenas for the next allocation.
    malloc_trim(0);
#endif
}

bool IsResourceShortage(const beast::error_code& error) {
    return error == net::error::no_descriptors ||
           error == boost::system::errc::too_many_files_open_in_system ||
           error == net::error::no_buffer_space || error == net::error::no_memory;
}

// The status line and header fields; the body goes out after them from the
// reply itself, so that a large reply is never held twice.
std::string ReplyHead(const HttpResponseData& reply, bool keep_alive) {
    std::string reason(http::obsolete_reason(static_cast<http::status>(reply.status)));
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason + "\r\n";
    text += "Content-Type: " + reply.content_type + "\r\n";
    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "Server: cfdi33-sandbox\r\n";
    for (const auto& [name, value] : reply.headers)
        text.append(name).append(": ").append(value).append("\r\n");
    text += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    return text + "\r\n";
}

HttpResponseData InjectedStatus(unsigned status) {
    HttpResponseData reply;
    reply.status = status;
    reply.body =
        R"({"ErrorMessages":[{"Code":"SBX999","Detail":null,"Message":"Injected fault"}],"ResultType":"FAIL"})";
    return reply;
}

HttpResponseData InjectedContentType(const std::string& content_type) {
    HttpResponseData reply;
    reply.content_type = content_type;
    reply.body = "<html><body><h1>Injected fault</h1></body></html>";
    return reply;
}

HttpResponseData InjectedBrokenBody() {
    HttpResponseData reply;
    reply.body = R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1","Respon)";
    return reply;
}

template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>, public WaitingConnection {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
    using Clock = std::chrono::steady_clock;

public:
    template <typename... StreamArgs>
    Session(const HttpServer::Handler& handler, FaultPlan& faults,
            const ConnectionSettings& settings, BodyMemory& body_memory, ConnectionOwner& owner,
            const net::ip::address& client, StreamArgs&&... stream_args)
        : stream_(std::forward<StreamArgs>(stream_args)...),
          timer_(stream_.get_executor()),
          body_memory_(body_memory),
          body_reservation_(body_memory),
          handler_(handler),
          faults_(faults),
          settings_(settings),
          owner_(owner),
          client_(client) {
        request_.client_address = client.to_string();
    }
    ~Session() override { owner_.Ended(client_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Start() {
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(
                std::min(kHandshakeTimeout, settings_.header_timeout));
            // A handshake trickled in holds a slot as a head does, and gives it up alike.
            StartWaiting(Wait::ForHead, Clock::now());
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        self->StopWaiting();
                                        if (!ec) self->Read();
                                    });
        } else {
            Read();
        }
    }

    // Closed only from its own strand, only while it still waits as it did,
    // and not when bytes from its client are in that it has yet to read: on
    // a busy server a request may arrive before the read that takes it runs.
    void CloseIfStillWaiting(Wait what) override {
        net::post(stream_.get_executor(), [self = this->shared_from_this(), what] {
            if (!self->waiting_ || *self->waiting_ != what) return;
            auto& socket = beast::get_lowest_layer(self->stream_).socket();
            beast::error_code ec;
            if (socket.available(ec) > 0 && !ec) return;
            beast::get_lowest_layer(self->stream_).close();
        });
    }

private:
    // Waits up to the idle time-out for a request to begin; from its first
    // byte the head and then the body must keep up with their deadlines.
    void Read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        if (buffer_.size() > 0) return ReadHeader(Clock::now());
        beast::get_lowest_layer(stream_).expires_after(settings_.idle_timeout);
        StartWaiting(Wait::ForRequest, Clock::now());
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                    self->StopWaiting();
                                    self->buffer_.commit(n);
                                    if (ec) return self->OnReadError(ec);
                                    self->ReadHeader(Clock::now());
                                });
    }

    void ReadHeader(Clock::time_point first_byte) {
        request_deadline_ = first_byte + kTransferTimeout;
        beast::get_lowest_layer(stream_).expires_at(
            std::min(request_deadline_, first_byte + settings_.header_timeout));
        StartWaiting(Wait::ForHead, first_byte);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    self->StopWaiting();
                                    self->OnHeader(ec);
                                });
    }

    void StartWaiting(Wait what, Clock::time_point since) {
        waiting_ = what;
        wait_ticket_ = owner_.StartedWaiting(what, this->weak_from_this(), since);
    }

    void StopWaiting() {
        owner_.StoppedWaiting(*waiting_, wait_ticket_);
        waiting_.reset();
    }

    void OnHeader(beast::error_code header_error) {
        if (header_error) return OnReadError(header_error);
        if (auto refusal = RefusalForHeader(parser_->get())) return Refuse(*refusal);
        if (const auto length = parser_->content_length();
            length && !body_reservation_.Cover(*length))
            return Refuse(RefusalForBodyMemory(body_memory_.Ceiling()));
        // The body starts with header_timeout seconds in hand.
        paid_until_ = Clock::now() + settings_.header_timeout;
        ReadBody();
    }

    // The body's bytes buy time at the minimum rate, with at most
    // header_timeout seconds in hand: a client that sends much at once and
    // then stops, or a byte now and then, is closed soon after, not at the
    // end of the request's time. A chunked body takes memory as it grows.
    void ReadBody() {
        if (parser_->is_done()) return OnRead({});
        if (parser_->chunked() &&
            !body_reservation_.Cover(parser_->get().body().size() + kLargestBodyRead))
            return Refuse(RefusalForBodyMemory(body_memory_.Ceiling()));
        beast::get_lowest_layer(stream_).expires_at(std::min(request_deadline_, paid_until_));
        StartWaiting(Wait::ForBody, paid_until_ - settings_.header_timeout);
        http::async_read_some(stream_, buffer_, *parser_,
                              [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                  self->StopWaiting();
                                  if (ec) return self->OnRead(ec);
                                  self->PayForBody(n);
                                  self->ReadBody();
                              });
    }

    void PayForBody(size_t bytes) {
        const auto bought =
            std::chrono::microseconds(bytes * 1000000 / std::max(settings_.min_receive_rate, 1u));
        paid_until_ = std::min(paid_until_ + bought, Clock::now() + settings_.header_timeout);
    }

    void OnReadError(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == net::error::eof) return Close();
        if (auto refusal = RefusalForParseError(ec)) return Refuse(*refusal);
    }

    void OnRead(beast::error_code ec) {
        if (ec) return OnReadError(ec);
        beast::get_lowest_layer(stream_).expires_never();
        auto message = parser_->release();
        keep_alive_ = message.keep_alive();
        request_.method = std::string(message.method_string());
        request_.target = std::string(message.target());
        request_.content_type = std::string(message[http::field::content_type]);
        request_.body = std::move(message.body());
        parser_.reset();

        const auto fault = faults_.Next();
        if (!fault) return Send(Serve(), 0);
        switch (fault->kind) {
            case FaultKind::Status: return Send(InjectedStatus(fault->status), 0);
            case FaultKind::ContentType: return Send(InjectedContentType(fault->content_type), 0);
            case FaultKind::BrokenBody: return Send(InjectedBrokenBody(), 0);
            case FaultKind::Drop: return Close();
            case FaultKind::Reset: return Abort();
            case FaultKind::LoseReply: Serve(); return Close();
            case FaultKind::Drip: return Send(Serve(), fault->milliseconds);
            case FaultKind::Delay:
                timer_.expires_after(std::chrono::milliseconds(fault->milliseconds));
                timer_.async_wait([self = this->shared_from_this()](beast::error_code wait_error) {
                    if (!wait_error) self->Send(self->Serve(), 0);
                });
                return;
        }
    }

    HttpResponseData Serve() {
        try {
            HttpResponseData reply = handler_(request_);
            ReleaseRequest();
            return reply;
        } catch (const std::exception&) {
            ReleaseRequest();
            HttpResponseData reply;
            reply.status = 500;
            reply.body =
                R"({"ErrorMessages":[{"Code":"SBX900","Detail":null,"Message":"Internal error"}],"ResultType":"FAIL"})";
            return reply;
        }
    }

    void Refuse(const HttpResponseData& reply) {
        parser_.reset();
        body_reservation_.Release();
        keep_alive_ = false;
        refused_ = true;
        Send(reply, 0);
    }

    void Send(HttpResponseData reply, unsigned drip_milliseconds) {
        out_ = ReplyHead(reply, keep_alive_);
        body_ = std::move(reply.body);
        beast::get_lowest_layer(stream_).expires_after(kTransferTimeout);
        if (drip_milliseconds == 0) {
            const std::array<net::const_buffer, 2> parts{net::buffer(out_), net::buffer(body_)};
            net::async_write(stream_, parts,
                             [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                 self->OnWritten(ec);
                             });
            return;
        }
        // Only a fault drips, byte by byte: one text is simplest there.
        out_ += body_;
        body_ = std::string();
        drip_milliseconds_ = drip_milliseconds;
        written_ = 0;
        Drip();
    }

    void Drip() {
        if (written_ == out_.size()) return OnWritten({});
        beast::get_lowest_layer(stream_).expires_after(kTransferTimeout);
        net::async_write(
            stream_, net::buffer(out_.data() + written_, 1),
            [self = this->shared_from_this()](beast::error_code ec, size_t) {
                if (ec) return;
                ++self->written_;
                self->timer_.expires_after(std::chrono::milliseconds(self->drip_milliseconds_));
                self->timer_.async_wait([self](beast::error_code wait_error) {
                    if (!wait_error) self->Drip();
                });
            });
    }

    void OnWritten(beast::error_code ec) {
        if (ec) return;
        // A request answered by a fault was never served: its body goes now.
        ReleaseRequest();
        ReleaseReply();
        if (refused_) return Linger();
        if (keep_alive_) return Read();
        Close();
    }

    // After a large request or reply, the memory it took goes back to the
    // system rather than staying with the process until it ends. The
    // request's goes before the reply is sent.
    void ReleaseRequest() {
        const bool large =
            request_.body.size() >= kLargeExchange || buffer_.capacity() >= kLargeExchange;
        request_.body = std::string();
        body_reservation_.Release();
        if (!large) return;
        buffer_.shrink_to_fit();
        ReturnFreeMemory();
    }

    void ReleaseReply() {
        const bool large = body_.size() >= kLargeExchange || out_.size() >= kLargeExchange;
        out_ = std::string();
        body_ = std::string();
        if (large) ReturnFreeMemory();
    }

    void Linger() {
        if constexpr (kTls) {
            Close();
        } else {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            stream_.expires_after(kLingerTimeout);
            Drain();
        }
    }

    // Ends when the client closes, or when the linger time-out closes the socket.
    void Drain() {
        buffer_.consume(buffer_.size());
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    if (!ec) self->Drain();
                                });
    }

    void Close() {
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(kHandshakeTimeout);
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().close(ignored);
            });
        } else {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            stream_.socket().close(ignored);
        }
    }

    void Abort() {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        socket.set_option(net::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
    }

    Stream stream_;
    net::steady_timer timer_;
    BodyMemory& body_memory_;
    BodyReservation body_reservation_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    const HttpServer::Handler& handler_;
    FaultPlan& faults_;
    const ConnectionSettings& settings_;
    ConnectionOwner& owner_;
    net::ip::address client_;
    std::optional<Wait> waiting_;
    uint64_t wait_ticket_ = 0;
    Clock::time_point request_deadline_;
    // The time the body's bytes so far have bought.
    Clock::time_point paid_until_;
    HttpRequestData request_;
    bool keep_alive_ = false;
    bool refused_ = false;
    std::string out_;  // the head, or the whole reply when it drips
    std::string body_;
    size_t written_ = 0;
    unsigned drip_milliseconds_ = 0;
};

}  // namespace

unsigned ConnectionsPerClientCap(const ConnectionSettings& settings) {
    if (settings.max_connections_per_client != 0) return settings.max_connections_per_client;
    return std::max(settings.max_connections / 4, 1u);
}

boost::asio::ip::tcp::endpoint ParseListenAddress(const std::string& text) {
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        auto close = text.find("]:");
        if (close == std::string::npos)
            throw std::invalid_argument("expected [IPv6]:PORT, such as [::1]:8080");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos)
            throw std::invalid_argument(
                "give a literal IP address and port, such as 127.0.0.1:8080");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    beast::error_code ec;
    auto address = net::ip::make_address(host, ec);
    if (ec)
        throw std::invalid_argument("give a literal IP address and port, such as 127.0.0.1:8080");
    size_t used = 0;
    unsigned long number = 0;
    try {
        number = std::stoul(port, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (port.empty() || used != port.size() || number > 65535)
        throw std::invalid_argument("\"" + port + "\" is not a port number (0 to 65535)");
    return {address, static_cast<unsigned short>(number)};
}

HttpServer::HttpServer(const tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
                       Handler handler, FaultPlan& faults, unsigned threads,
                       const ConnectionSettings& connections)
    : connections_(connections),
      body_memory_(connections.body_memory, std::max(connections.max_connections, 1u), kBodyLimit),
      accept_strand_(net::make_strand(io_)),
      acceptor_(accept_strand_),
      backoff_timer_(accept_strand_),
      per_client_(ConnectionsPerClientCap(connections)),
      make_room_timer_(accept_strand_),
      handler_(std::move(handler)),
      faults_(faults) {
    if (connections_.max_connections == 0) connections_.max_connections = 1;
    if (tls) {
        tls_.emplace(ssl::context::tls_server);
        tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                          ssl::context::no_tlsv1_1);
        tls_->use_certificate_chain_file(tls->certificate_chain);
        tls_->use_private_key_file(tls->private_key, ssl::context::pem);
    }
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    boost::system::error_code bound;
    acceptor_.bind(endpoint, bound);
    if (bound) {
        std::ostringstream address;
        address << endpoint;
        throw std::runtime_error("cannot listen on " + address.str() + ": " + bound.message());
    }
    acceptor_.listen(net::socket_base::max_listen_connections);
    endpoint_ = acceptor_.local_endpoint();
    net::post(accept_strand_, [this] { Accept(); });
    for (unsigned i = 0; i < (threads == 0 ? 1 : threads); ++i)
        threads_.emplace_back([this] { io_.run(); });
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Accept() {
    if (waiting_) return;
    acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
        OnAccept(ec, std::move(socket));
    });
}

void HttpServer::OnAccept(const beast::error_code& error, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (error && IsResourceShortage(error)) {
        backoff_ = std::min(backoff_.count() == 0 ? kFirstBackoff : backoff_ * 2, kLastBackoff);
        backoff_timer_.expires_after(backoff_);
        backoff_timer_.async_wait([this](beast::error_code wait_error) {
            if (!wait_error) Accept();
        });
        return;
    }
    backoff_ = std::chrono::milliseconds(0);
    if (!error) Admit(std::move(socket));
    Accept();
}

// A client over its share is closed at once: holding it in the queue would
// keep out the clients behind it.
void HttpServer::Admit(tcp::socket socket) {
    beast::error_code ec;
    const auto client = socket.remote_endpoint(ec).address();
    if (ec || !per_client_.TryAdd(client)) {
        socket.close(ec);
        return;
    }
    if (open_sessions_ < connections_.max_connections)
        return StartSession(std::move(socket), client);
    waiting_.emplace(std::move(socket));
    waiting_client_ = client;
    MakeRoom();
}

// Closes the connection idle longest, else the one longest in a head that is
// slow to come, else the body furthest behind its rate: what has sent the
// least of a request goes first. It looks again while the new client still
// waits, as soon as the next one could qualify: the one closed may have
// moved on meanwhile, or none qualify yet.
void HttpServer::MakeRoom() {
    const auto now = std::chrono::steady_clock::now();
    const std::array<std::pair<WaitingConnections*, Wait>, 3> kinds{
        {{&idle_, Wait::ForRequest}, {&heads_, Wait::ForHead}, {&bodies_, Wait::ForBody}}};
    for (const auto& [connections, what] : kinds) {
        if (auto connection = connections->TakeOldest(now - MinimumWait(what))) {
            connection->CloseIfStillWaiting(what);
            break;
        }
    }
    auto again = now + kMakeRoomAgain;
    for (const auto& [connections, what] : kinds)
        if (const auto since = connections->OldestSince())
            again = std::min(again, std::max(*since + MinimumWait(what), now + kMakeRoomSoonest));
    make_room_timer_.expires_at(again);
    make_room_timer_.async_wait([this](beast::error_code ec) {
        if (!ec && waiting_) MakeRoom();
    });
}

void HttpServer::StartSession(tcp::socket socket, const net::ip::address& client) {
    ++open_sessions_;
    ConnectionOwner& owner = *this;
    if (tls_) {
        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            handler_, faults_, connections_, body_memory_, owner, client, std::move(socket), *tls_)
            ->Start();
    } else {
        std::make_shared<Session<beast::tcp_stream>>(handler_, faults_, connections_, body_memory_,
                                                     owner, client, std::move(socket))
            ->Start();
    }
}

WaitingConnections& HttpServer::WaitingFor(Wait what) {
    switch (what) {
        case Wait::ForRequest: return idle_;
        case Wait::ForHead: return heads_;
        case Wait::ForBody: return bodies_;
    }
    return idle_;
}

// Only listed here: a connection that has just begun to wait is never closed
// at once, even while a client waits for its slot, since its request may
// well be on the way. MakeRoom picks among those that have waited long enough.
uint64_t HttpServer::StartedWaiting(Wait what, std::weak_ptr<WaitingConnection> connection,
                                    std::chrono::steady_clock::time_point since) {
    const uint64_t ticket = ++next_wait_ticket_;
    if (stopping_) return ticket;
    net::post(accept_strand_, [this, what, ticket, since, connection = std::move(connection)] {
        WaitingFor(what).Add(ticket, connection, since);
    });
    return ticket;
}

void HttpServer::StoppedWaiting(Wait what, uint64_t ticket) {
    if (stopping_) return;
    net::post(accept_strand_, [this, what, ticket] { WaitingFor(what).Remove(ticket); });
}

void HttpServer::Ended(const net::ip::address& client) {
    if (stopping_) return;
    net::post(accept_strand_, [this, client] {
        --open_sessions_;
        per_client_.Remove(client);
        if (!waiting_) return;
        tcp::socket socket = std::move(*waiting_);
        waiting_.reset();
        StartSession(std::move(socket), waiting_client_);
        Accept();
    });
}

std::string HttpServer::BaseUrl() const {
    const auto address = endpoint_.address();
    const std::string host =
        address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return std::string(tls_ ? "https://" : "http://") + host + ":" +
           std::to_string(endpoint_.port());
}

void HttpServer::Stop() {
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    net::post(accept_strand_, [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
        backoff_timer_.cancel();
        make_room_timer_.cancel();
    });
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}

}  // namespace cfdi33::sandbox
