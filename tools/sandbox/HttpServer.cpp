#include "HttpServer.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace cfdi33::sandbox {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

constexpr std::chrono::seconds kIdleTimeout{60};
constexpr std::chrono::seconds kHandshakeTimeout{30};
constexpr uint64_t kBodyLimit = uint64_t{16} * 1024 * 1024;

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

HttpReply InjectedBrokenBody() {
    HttpReply reply;
    reply.body = R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1","Respon)";
    return reply;
}

template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    template <typename... StreamArgs>
    Session(const HttpServer::Handler& handler, FaultPlan& faults, StreamArgs&&... stream_args)
        : stream_(std::forward<StreamArgs>(stream_args)...),
          timer_(stream_.get_executor()),
          handler_(handler),
          faults_(faults) {}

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
    void Read() {
        parser_.emplace();
        parser_->body_limit(kBodyLimit);
        beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream) return Close();
        if (ec) return;
        beast::get_lowest_layer(stream_).expires_never();
        auto message = parser_->release();
        keep_alive_ = message.keep_alive();
        request_.method = std::string(message.method_string());
        request_.target = std::string(message.target());
        request_.content_type = std::string(message[http::field::content_type]);
        request_.body = std::move(message.body());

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

    void Send(const HttpReply& reply, unsigned drip_milliseconds) {
        out_ = Serialize(reply, keep_alive_);
        beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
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

    void Drip() {
        if (written_ == out_.size()) return OnWritten({});
        beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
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
        if (keep_alive_) return Read();
        Close();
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
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    const HttpServer::Handler& handler_;
    FaultPlan& faults_;
    HttpRequestData request_;
    bool keep_alive_ = false;
    std::string out_;
    size_t written_ = 0;
    unsigned drip_milliseconds_ = 0;
};

}  // namespace

boost::asio::ip::tcp::endpoint ParseListenAddress(const std::string& text) {
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        auto close = text.find("]:");
        if (close == std::string::npos)
            throw std::invalid_argument("--listen: expected [IPv6]:PORT");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos) throw std::invalid_argument("--listen: expected HOST:PORT");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    beast::error_code ec;
    auto address = net::ip::make_address(host, ec);
    if (ec) throw std::invalid_argument("--listen: \"" + host + "\" is not a literal IP address");
    size_t used = 0;
    unsigned long number = 0;
    try {
        number = std::stoul(port, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (port.empty() || used != port.size() || number > 65535)
        throw std::invalid_argument("--listen: \"" + port + "\" is not a port number");
    return {address, static_cast<unsigned short>(number)};
}

HttpServer::HttpServer(const tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
                       Handler handler, FaultPlan& faults, unsigned threads)
    : acceptor_(io_), handler_(std::move(handler)), faults_(faults) {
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
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
    endpoint_ = acceptor_.local_endpoint();
    Accept();
    for (unsigned i = 0; i < (threads == 0 ? 1 : threads); ++i)
        threads_.emplace_back([this] { io_.run(); });
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Accept() {
    acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (acceptor_.is_open()) Accept();
            return;
        }
        if (tls_) {
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                handler_, faults_, std::move(socket), *tls_)
                ->Start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(handler_, faults_, std::move(socket))
                ->Start();
        }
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
    net::post(io_, [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}

}  // namespace cfdi33::sandbox
