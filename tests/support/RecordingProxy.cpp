#include "tests/support/RecordingProxy.h"

#include "common/AsciiLower.h"
#include "tests/support/AsyncReadRequest.h"
#include "tests/support/LoopbackAcceptor.h"
#include "tests/support/RequestLog.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include <charconv>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace cfdi33::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

struct Origin {
    uint16_t port = 80;
    std::string path;  // origin-form target
};

// Only loopback origins are reachable, and never through name resolution.
std::optional<Origin> LoopbackOrigin(const std::string& target) {
    const std::string scheme = "http://";
    // Turns away targets that are not absolute http URLs, among them the host:port form of
    // CONNECT.
    if (tools::AsciiLower(target.substr(0, scheme.size())) != scheme) return std::nullopt;
    std::string rest = target.substr(scheme.size());
    size_t authority_end = rest.find_first_of("/?");
    std::string authority = rest.substr(0, authority_end);
    Origin origin;
    origin.path = authority_end == std::string::npos ? "/" : rest.substr(authority_end);
    if (origin.path.front() == '?') origin.path.insert(0, "/");

    std::string host = authority;
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        const char* digits = authority.c_str() + colon + 1;
        const char* digits_end = authority.c_str() + authority.size();
        // Parsing into a 16-bit port makes 70000 an overflow error, and the check of the end
        // refuses "80x". Without a colon the port stays 80.
        auto [end, ec] = std::from_chars(digits, digits_end, origin.port);
        if (ec != std::errc() || end != digits_end || origin.port == 0) return std::nullopt;
    }
    if (host != "127.0.0.1" && tools::AsciiLower(host) != "localhost") return std::nullopt;
    return origin;
}

// Kept alive by the handlers of its pending operations. The steps run one after another, so the
// request and reply members belong to one exchange at a time.
class ProxySession : public std::enable_shared_from_this<ProxySession> {
public:
    ProxySession(RequestLog& log, const std::string& required_authorization, tcp::socket client)
        : log_(log),
          required_authorization_(required_authorization),
          client_(std::move(client)),
          origin_(client_.get_executor()) {}

    void ReadRequest() {
        parser_.emplace();
        AsyncReadRequest(client_, client_buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec) {
                             if (ec) return self->Close();
                             self->OnRequest();
                         });
    }

private:
    void OnRequest() {
        request_ = parser_->release();
        keep_alive_ = request_.keep_alive();
        log_.Add(ToRecordedRequest(request_));
        // The whole header value is compared, scheme word and case included. The request is
        // already logged, so a test also sees the refused attempts.
        if (!required_authorization_.empty() &&
            request_[http::field::proxy_authorization] != required_authorization_) {
            return Challenge();
        }
        std::optional<Origin> origin = LoopbackOrigin(std::string(request_.target()));
        if (!origin) return Fail("origin refused by the test proxy");

        // A proxy is sent the full URL, whereas an origin server expects just the path and query.
        request_.target(origin->path);
        // Credentials for the proxy concern this hop alone and must not reach the origin.
        request_.erase(http::field::proxy_authorization);
        request_.erase("Proxy-Connection");
        // The body is already here. An origin asked to confirm first could send an interim 100
        // reply, which ReadReply would take for the final one.
        request_.erase(http::field::expect);
        // The origin connection serves a single request. The client's own wish is already stored
        // in keep_alive_.
        request_.keep_alive(false);

        beast::error_code ignored;
        origin_.close(ignored);
        origin_.async_connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), origin->port),
                              [self = shared_from_this()](beast::error_code ec) {
                                  if (ec) return self->Fail("cannot connect to the origin");
                                  http::async_write(
                                      self->origin_, self->request_,
                                      [self](beast::error_code write_ec, std::size_t) {
                                          if (write_ec)
                                              return self->Fail("cannot send to the origin");
                                          self->ReadReply();
                                      });
                              });
    }

    void ReadReply() {
        reply_parser_.emplace();
        reply_parser_->body_limit(kRequestBodyLimit);
        // A reply to HEAD may state a Content-Length but has no body; without this the parser
        // would wait for one.
        if (request_.method() == http::verb::head) reply_parser_->skip(true);
        // Bytes left from an earlier origin connection must not be read as the start of this
        // reply.
        origin_buffer_.clear();
        http::async_read(origin_, origin_buffer_, *reply_parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->Fail("no complete reply from the origin");
                             self->reply_ = self->reply_parser_->release();
                             // The origin was asked to close, so its reply may say so; the client
                             // is told what holds for its own connection instead.
                             self->reply_.keep_alive(self->keep_alive_);
                             // The body is complete by now, so even a chunked reply can go out
                             // with a plain Content-Length. For HEAD, recomputing would replace
                             // the origin's length with that of an empty body.
                             if (self->request_.method() != http::verb::head)
                                 self->reply_.prepare_payload();
                             self->Relay();
                         });
    }

    // The connection stays open, so that a client may answer on it.
    void Challenge() {
        reply_ = {};
        reply_.version(request_.version());
        reply_.result(http::status::proxy_authentication_required);
        reply_.set(http::field::proxy_authenticate, "Basic realm=\"cfdi33 tests\"");
        reply_.set(http::field::content_type, "text/plain");
        reply_.body() = "proxy credentials required";
        reply_.keep_alive(keep_alive_);
        reply_.prepare_payload();
        Relay();
    }

    // Answers with 502 instead of dropping the client, so the reason reaches the test in the body.
    void Fail(const std::string& why) {
        reply_ = {};
        reply_.version(request_.version());
        reply_.result(http::status::bad_gateway);
        reply_.set(http::field::content_type, "text/plain");
        reply_.body() = why;
        reply_.keep_alive(keep_alive_);
        reply_.prepare_payload();
        Relay();
    }

    void Relay() {
        beast::error_code ignored;
        // The origin is finished with whatever the outcome, and the next request connects anew.
        origin_.close(ignored);
        http::async_write(client_, reply_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->Close();
                              if (self->keep_alive_) return self->ReadRequest();
                              beast::error_code ignored_shutdown;
                              // Shuts the sending side only, so the client can read the reply to
                              // its end. The socket closes once this handler releases the session.
                              self->client_.shutdown(tcp::socket::shutdown_send, ignored_shutdown);
                          });
    }

    void Close() {
        beast::error_code ignored;
        client_.close(ignored);
        origin_.close(ignored);
    }

    RequestLog& log_;
    const std::string& required_authorization_;
    tcp::socket client_;
    tcp::socket origin_;
    beast::flat_buffer client_buffer_;
    beast::flat_buffer origin_buffer_;
    std::optional<RequestParser> parser_;
    std::optional<http::response_parser<http::string_body>> reply_parser_;
    http::request<http::string_body> request_;
    http::response<http::string_body> reply_;
    bool keep_alive_ = false;
};

}  // namespace

// io is declared after the log and the credentials, so it is destroyed before them, along with the
// sessions its handlers still hold.
struct RecordingProxy::Impl {
    explicit Impl(std::string required);
    ~Impl();
    void Accept();

    RequestLog log;
    const std::string required_authorization;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    uint16_t port = 0;
    std::thread thread;
};

RecordingProxy::Impl::Impl(std::string required) : required_authorization(std::move(required)) {
    port = ListenOnLoopback(acceptor, RecordingProxy::Host());
    // An accept must be pending before the thread starts, or run() would return at once for lack
    // of work.
    Accept();
    thread = std::thread([this] { io.run(); });
}

RecordingProxy::Impl::~Impl() {
    io.stop();
    // Waits until no handler can run any more; only then may the members be destroyed.
    if (thread.joinable()) thread.join();
}

void RecordingProxy::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        std::make_shared<ProxySession>(log, required_authorization, std::move(socket))
            ->ReadRequest();
        Accept();
    });
}

RecordingProxy::RecordingProxy(std::string required_authorization)
    : impl_(std::make_unique<Impl>(std::move(required_authorization))) {}

RecordingProxy::~RecordingProxy() = default;

// The acceptor is bound to this very address, so a client must combine Port with Host and not
// assume 127.0.0.1.
const char* RecordingProxy::Host() {
#ifdef _WIN32
    return "127.0.0.2";
#else
    return "127.0.0.1";
#endif
}

uint16_t RecordingProxy::Port() const { return impl_->port; }

std::vector<RecordedRequest> RecordingProxy::Requests() const { return impl_->log.All(); }

size_t RecordingProxy::RequestCount() const { return impl_->log.Count(); }

bool RecordingProxy::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    return impl_->log.WaitFor(count, timeout);
}

}  // namespace cfdi33::testing
