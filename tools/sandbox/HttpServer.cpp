/*
 * Accepts connections on one strand and runs each as a Session that reads requests, takes the next
 * fault from the plan, calls the handler and writes the reply. In the server, control passes from
 * Accept through OnAccept to StartSession and back to Accept; in a session, from Read through
 * ReadHeader, OnHeader and OnRead to Send and OnWritten, then back to Read or on to closing. No
 * list of sessions is kept: a session lives as long as a pending operation holds a shared pointer
 * to it, and its destructor gives its slot back through OnSessionEnd. The handler and the fault
 * plan are shared by the sessions, which run on several threads.
 */
#include "HttpServer.h"

#include "RequestRefusal.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace cfdi33::sandbox {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// For the rest of a request once its first byte is in, and for a reply.
constexpr std::chrono::seconds kTransferTimeout{60};
// Also bounds the closing exchange of a TLS connection in Close.
constexpr std::chrono::seconds kHandshakeTimeout{30};
// How long a refused request's remaining bytes are read and dropped, so that
// closing does not reset the connection before the client has the reply.
constexpr std::chrono::seconds kLingerTimeout{2};
constexpr size_t kReadChunk = size_t{16} * 1024;
// The wait doubles with each shortage in a row: 10, 20, 40 and so on to 640 ms, then 1000 ms, as
// 1280 is over the limit.
constexpr std::chrono::milliseconds kFirstBackoff{10};
constexpr std::chrono::milliseconds kLastBackoff{1000};

// Accept errors that last as long as the process is short of descriptors or
// memory; retrying them at once would only spin.
bool IsResourceShortage(const beast::error_code& error) {
    return error == net::error::no_descriptors ||
           error == boost::system::errc::too_many_files_open_in_system ||
           error == net::error::no_buffer_space || error == net::error::no_memory;
}

// Builds the whole reply as one string, which lets Drip cut it at any byte, header fields
// included. Content-Length is taken from the body as it stands, so even a broken body makes a
// complete HTTP message.
std::string Serialize(const HttpReply& reply, bool keep_alive) {
    std::string reason(http::obsolete_reason(static_cast<http::status>(reply.status)));
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason + "\r\n";
    text += "Content-Type: " + reply.content_type + "\r\n";
    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "Server: cfdi33-sandbox\r\n";
    text += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    return text + "\r\n" + reply.body;
}

HttpReply InjectedStatus(unsigned status) {
    HttpReply reply;
    reply.status = status;
    reply.body =
        R"({"ErrorMessages":[{"Code":"SBX999","Detail":null,"Message":"Injected fault"}],"ResultType":"FAIL"})";
    return reply;
}

HttpReply InjectedContentType(const std::string& content_type) {
    HttpReply reply;
    reply.content_type = content_type;
    reply.body = "<html><body><h1>Injected fault</h1></body></html>";
    return reply;
}

// The JSON stops in the middle of a key while Content-Length matches the cut text, so a client
// receives the reply in full and fails only when it parses it.
HttpReply InjectedBrokenBody() {
    HttpReply reply;
    reply.body = R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1","Respon)";
    return reply;
}

// One connection, plain or TLS. It has to be owned by a shared_ptr before Start, since each
// asynchronous step captures shared_from_this; a path that starts no further step thereby ends the
// session. The timer uses the stream's executor, the strand made in Accept, so timer and stream
// handlers of one session do not run at the same time.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    // The trailing arguments build the stream: the socket, and for TLS the context after it. The
    // handler and the fault plan are kept by reference, so they must outlive every request the
    // session serves.
    template <typename... StreamArgs>
    Session(const HttpServer::Handler& handler, FaultPlan& faults,
            std::chrono::seconds idle_timeout, std::function<void()> on_end,
            StreamArgs&&... stream_args)
        : stream_(std::forward<StreamArgs>(stream_args)...),
          timer_(stream_.get_executor()),
          handler_(handler),
          faults_(faults),
          idle_timeout_(idle_timeout),
          on_end_(std::move(on_end)) {}
    // Reports the end exactly once, whichever way the session ended, also when its last handler is
    // discarded unrun along with the io_context.
    ~Session() { on_end_(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // After a failed handshake nothing more is started, so the last reference goes and the socket
    // closes with the session.
    void Start() {
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(kHandshakeTimeout);
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->Read();
                                    });
        } else {
            Read();
        }
    }

private:
    // Waits up to the idle time-out for a request to begin, then gives the
    // rest of it the transfer time-out.
    void Read() {
        // A Beast parser takes a single message, so each request gets a new one; the limits belong
        // to the parser and are set again with it.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        // A client may send its next request without waiting for the reply, and its first bytes
        // then came in with the previous one. Waiting for new bytes here could let the idle
        // time-out close a connection that has a request ready.
        if (buffer_.size() > 0) return ReadHeader();
        beast::get_lowest_layer(stream_).expires_after(idle_timeout_);
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                    self->buffer_.commit(n);
                                    if (ec) return self->OnReadError(ec);
                                    self->ReadHeader();
                                });
    }

    // This deadline covers the body too, as OnHeader sets no new one: a header that takes 20 of
    // the 60 seconds leaves 40 for the body.
    void ReadHeader() {
        beast::get_lowest_layer(stream_).expires_after(kTransferTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    self->OnHeader(ec);
                                });
    }

    void OnHeader(beast::error_code header_error) {
        if (header_error) return OnReadError(header_error);
        // Decided on the header alone, so a refused request gets its reply before its body is
        // read.
        if (auto refusal = RefusalForHeader(parser_->get())) return Refuse(*refusal);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    // A client that has closed its side gets a normal close. An error that has a refusal is
    // answered with it; any other, such as a time-out, starts nothing more and so ends the
    // session.
    void OnReadError(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == net::error::eof) return Close();
        if (auto refusal = RefusalForParseError(ec)) return Refuse(*refusal);
    }

    void OnRead(beast::error_code ec) {
        if (ec) return OnReadError(ec);
        // Lifts the request's deadline while the handler runs or a Delay fault waits; Send sets a
        // new one for the reply.
        beast::get_lowest_layer(stream_).expires_never();
        auto message = parser_->release();
        keep_alive_ = message.keep_alive();
        request_.method = std::string(message.method_string());
        request_.target = std::string(message.target());
        request_.content_type = std::string(message[http::field::content_type]);
        request_.body = std::move(message.body());

        // Taken once for each request read in full. Refused requests return earlier and so use up
        // no turn of the plan.
        const auto fault = faults_.Next();
        if (!fault) return Send(Serve(), 0);
        // Status, ContentType, BrokenBody, Drop and Reset never call the handler, so the request
        // has no effect. LoseReply calls it and keeps the effect but sends nothing, Drip sends its
        // real reply slowly, and Delay calls it only after the wait.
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

    // Turns a std::exception from the handler into a 500 reply; if it left the completion handler
    // it would pass through io_.run() and end the process.
    HttpReply Serve() {
        try {
            return handler_(request_);
        } catch (const std::exception&) {
            HttpReply reply;
            reply.status = 500;
            reply.body =
                R"({"ErrorMessages":[{"Code":"SBX900","Detail":null,"Message":"Internal error"}],"ResultType":"FAIL"})";
            return reply;
        }
    }

    // The rest of a refused request may still be on its way and could not be told from a next
    // request, so the connection is not reused. Both flags are set before Send, which writes
    // keep_alive_ into the Connection field; refused_ later leads OnWritten to Linger.
    void Refuse(const HttpReply& reply) {
        keep_alive_ = false;
        refused_ = true;
        Send(reply, 0);
    }

    // The text is kept in out_ because async_write only refers to the bytes and needs them until
    // it completes. A drip of 0 ms sends the reply in one write.
    void Send(const HttpReply& reply, unsigned drip_milliseconds) {
        out_ = Serialize(reply, keep_alive_);
        beast::get_lowest_layer(stream_).expires_after(kTransferTimeout);
        if (drip_milliseconds == 0) {
            net::async_write(stream_, net::buffer(out_),
                             [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                 self->OnWritten(ec);
                             });
            return;
        }
        drip_milliseconds_ = drip_milliseconds;
        written_ = 0;
        Drip();
    }

    // Sends one byte, waits, and calls itself until written_ reaches the size of out_. The wait
    // follows the last byte too: 300 bytes at 20 ms take about 6 seconds.
    void Drip() {
        if (written_ == out_.size()) return OnWritten({});
        // Renewed for each byte; with a single deadline a drip longer than 60 seconds in all would
        // be cut off.
        beast::get_lowest_layer(stream_).expires_after(kTransferTimeout);
        net::async_write(
            stream_, net::buffer(out_.data() + written_, 1),
            [self = this->shared_from_this()](beast::error_code ec, size_t) {
                if (ec) return;
                ++self->written_;
                self->timer_.expires_after(std::chrono::milliseconds(self->drip_milliseconds_));
                // No stream operation is pending during the wait, so this capture alone keeps the
                // session alive.
                self->timer_.async_wait([self](beast::error_code wait_error) {
                    if (!wait_error) self->Drip();
                });
            });
    }

    // Reached once the whole reply is out, from either way of sending. A failed write ends the
    // session without a closing exchange.
    void OnWritten(beast::error_code ec) {
        if (ec) return;
        if (refused_) return Linger();
        if (keep_alive_) return Read();
        Close();
    }

    void Linger() {
        if constexpr (kTls) {
            Close();
        } else {
            beast::error_code ignored;
            // Ends only the sending side: the client sees the end of the reply while its own bytes
            // can still be received.
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            // Set once and not renewed by Drain, so a client that keeps sending is still cut off
            // after 2 seconds.
            stream_.expires_after(kLingerTimeout);
            Drain();
        }
    }

    // Ends when the client closes, or when the linger time-out closes the socket.
    void Drain() {
        // Drops what the parser left over. The bytes read below are never committed, so the buffer
        // stays empty however much arrives.
        buffer_.consume(buffer_.size());
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    if (!ec) self->Drain();
                                });
    }

    // Over TLS the closing exchange is asynchronous, and the socket is closed whatever its result.
    // A plain socket is closed at once.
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

    // Lingering for 0 seconds makes close send a reset instead of an orderly end and discard
    // unsent data; a TLS client gets no closing message either.
    void Abort() {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        socket.set_option(net::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
    }

    Stream stream_;
    net::steady_timer timer_;
    // Lives across requests, since it can already hold the start of the next one.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    const HttpServer::Handler& handler_;
    FaultPlan& faults_;
    std::chrono::seconds idle_timeout_;
    std::function<void()> on_end_;
    HttpRequestData request_;
    // False until a request has been read in full, and then set anew from each one.
    bool keep_alive_ = false;
    bool refused_ = false;
    std::string out_;
    size_t written_ = 0;
    unsigned drip_milliseconds_ = 0;
};

}  // namespace

// Splits the text and then checks both halves. For "[::1]:8080" the "]:" is at 4, so the host is
// the 3 characters from 1, "::1", and the port starts at 6.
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
    // Parses literal addresses only and resolves no names, so "localhost" is refused.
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
    // The number must use up the whole text: "80a" converts to 80 with 2 of 3 characters used and
    // is refused. An empty port needs its own test, because there used and the size are both 0.
    if (port.empty() || used != port.size() || number > 65535)
        throw std::invalid_argument("\"" + port + "\" is not a port number (0 to 65535)");
    return {address, static_cast<unsigned short>(number)};
}

// Loads the TLS files and binds before any thread exists, so a failure of either simply leaves by
// exception. The threads come last, when the members their handlers use are set.
HttpServer::HttpServer(const tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
                       Handler handler, FaultPlan& faults, unsigned threads,
                       const ConnectionSettings& connections)
    : connections_(connections),
      accept_strand_(net::make_strand(io_)),
      acceptor_(accept_strand_),
      backoff_timer_(accept_strand_),
      handler_(std::move(handler)),
      faults_(faults) {
    // With a limit of 0, Accept would pause at once and no session could ever end to resume it.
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
    // Asked of the socket, because for port 0 the system picks the port only at bind.
    endpoint_ = acceptor_.local_endpoint();
    // Queued before the threads start, since run() returns at once when the context has no work.
    net::post(accept_strand_, [this] { Accept(); });
    for (unsigned i = 0; i < (threads == 0 ? 1 : threads); ++i)
        threads_.emplace_back([this] { io_.run(); });
}

HttpServer::~HttpServer() { Stop(); }

// Keeps at most one accept pending. At the limit it starts none and leaves a mark for
// OnSessionEnd: with 256 of 256 open it pauses, and goes on when one ends.
void HttpServer::Accept() {
    if (open_sessions_ >= connections_.max_connections) {
        accept_paused_ = true;
        return;
    }
    // A strand for each socket keeps the handlers of one session in turn while different sessions
    // run in parallel.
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
    // Success and errors of other kinds, such as a client that left before it was accepted, reset
    // the wait and go straight on to the next accept.
    backoff_ = std::chrono::milliseconds(0);
    if (!error) StartSession(std::move(socket));
    Accept();
}

void HttpServer::StartSession(tcp::socket socket) {
    // Counted before the session exists, because its destructor is what later gives the slot back.
    ++open_sessions_;
    auto on_end = [this] { OnSessionEnd(); };
    if (tls_) {
        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            handler_, faults_, connections_.idle_timeout, on_end, std::move(socket), *tls_)
            ->Start();
    } else {
        std::make_shared<Session<beast::tcp_stream>>(handler_, faults_, connections_.idle_timeout,
                                                     on_end, std::move(socket))
            ->Start();
    }
}

void HttpServer::OnSessionEnd() {
    // Once the server stops, sessions may be destroyed together with io_, when nothing can be
    // posted to it any more.
    if (stopping_) return;
    net::post(accept_strand_, [this] {
        --open_sessions_;
        // Unless accepting was paused, an accept or a backoff wait is already under way, and
        // another call would start a second chain beside it.
        if (!accept_paused_) return;
        accept_paused_ = false;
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

// A second call does nothing, so the destructor may follow an explicit Stop. stopping_ is set
// before the context stops, so that sessions ending from then on post nothing. Call it from
// outside the worker threads, as one of them would have to join itself.
void HttpServer::Stop() {
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    net::post(accept_strand_, [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
        backoff_timer_.cancel();
    });
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}

}  // namespace cfdi33::sandbox
