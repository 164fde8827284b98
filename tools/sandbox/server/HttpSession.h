// One connection of the sandbox's listener, over a plain or a TLS stream:
// reads each request within its deadlines, serves it through the handler or
// the fault plan, writes the reply, and tells its owner while it waits so
// that it may be closed for a new client. Included only by the files that
// build it once per stream; its reading and writing are in SessionStreamIo.h.
#ifndef CFDI33_TOOLS_SANDBOX_HTTPSESSION_H
#define CFDI33_TOOLS_SANDBOX_HTTPSESSION_H

#include "sandbox/server/BodyMemory.h"
#include "sandbox/server/ConnectionOwner.h"
#include "sandbox/server/ConnectionSettings.h"
#include "sandbox/server/FaultPlan.h"
#include "sandbox/server/FreeMemory.h"
#include "sandbox/server/HttpExchange.h"
#include "sandbox/server/RequestRefusal.h"
#include "sandbox/server/SessionReplies.h"
#include "sandbox/server/SessionStreamIo.h"
#include "sandbox/server/WaitingConnections.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace cfdi33::sandbox::http_session {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// For the whole of a request once its first byte is in, and for a reply.
inline constexpr std::chrono::seconds kTransferTimeout{60};
inline constexpr std::chrono::seconds kHandshakeTimeout{30};
// Replies at least this large leave buffers worth handing back to the system.
inline constexpr size_t kLargeExchange = size_t{1024} * 1024;
// How long a refused request's remaining bytes are read and dropped, so that
// closing does not reset the connection before the client has the reply.
inline constexpr std::chrono::seconds kLingerTimeout{2};
inline constexpr size_t kReadChunk = size_t{16} * 1024;
// The most one read of a body adds to it.
inline constexpr size_t kLargestBodyRead = size_t{64} * 1024;

template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>, public WaitingConnection {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
    using Clock = std::chrono::steady_clock;

public:
    template <typename... StreamArgs>
    Session(const HttpHandler& handler, FaultPlan& faults, const ConnectionSettings& settings,
            BodyMemory& body_memory, ConnectionOwner& owner, const net::ip::address& client,
            StreamArgs&&... stream_args)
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
        ReadSomeFrom(stream_, buffer_.prepare(kReadChunk),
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
        ReadHeaderFrom(stream_, buffer_, *parser_,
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
        ReadBodyFrom(stream_, buffer_, *parser_,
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
            return InternalErrorReply();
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
            const ReplyParts parts{net::buffer(out_), net::buffer(body_)};
            WriteTo(stream_, parts,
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
        WriteTo(stream_, ReplyParts{net::buffer(out_.data() + written_, 1), net::const_buffer()},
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
        ReadSomeFrom(stream_, buffer_.prepare(kReadChunk),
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
    std::optional<RequestParser> parser_;
    const HttpHandler& handler_;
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

}  // namespace cfdi33::sandbox::http_session

#endif
