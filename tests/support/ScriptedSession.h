// One connection of the loopback server, over a plain or a TLS stream: reads
// each request, records it and answers it as the script says. Included only
// by the two files that instantiate it (ScriptedSessions.h).
#ifndef CFDI33_TESTS_SUPPORT_SCRIPTEDSESSION_H
#define CFDI33_TESTS_SUPPORT_SCRIPTEDSESSION_H

#include "tests/support/ReplyScript.h"
#include "tests/support/RequestLog.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/ScriptedReplyBytes.h"
#include "tests/support/SessionStreamIo.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace cfdi33::testing {

namespace scripted_session {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using TlsStream = TlsSocketStream;

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(RequestLog& log, ReplyScript& script, Stream stream)
        : log_(log), script_(script), stream_(std::move(stream)), timer_(stream_.get_executor()) {}

    void Start() {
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
        parser_.emplace();
        ReadRequestFrom(stream_, buffer_, *parser_,
                        [self = this->shared_from_this()](beast::error_code ec) {
                            if (ec) return self->Close();
                            self->OnRequest();
                        });
    }

    void OnRequest() {
        http::request<http::string_body> request = parser_->release();
        keep_alive_ = request.keep_alive();
        version_ = request.version();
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
                response_->result(static_cast<unsigned>(reply_.status));
                if (!reply_.content_type.empty())
                    response_->set(http::field::content_type, reply_.content_type);
                response_->body() = reply_.body;
                response_->keep_alive(keep_alive_);
                response_->prepare_payload();
                for (const auto& [name, value] : reply_.extra_headers)
                    response_->insert(name, value);
                WriteResponseTo(stream_, *response_, [self](beast::error_code ec) {
                    if (ec) return self->Close();
                    if (self->keep_alive_) return self->ReadRequest();
                    self->CloseGracefully();
                });
                return;
            case ScriptedReply::Action::CloseWithoutReply: return Close();
            case ScriptedReply::Action::ResetAfterHeaders:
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
        Socket().async_read_some(asio::buffer(sink_), [self = this->shared_from_this()](
                                                          beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->Hold();
        });
    }

    void CloseGracefully() {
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
        Socket().set_option(asio::socket_base::linger(true, 0), ignored);
        Socket().close(ignored);
    }

    RequestLog& log_;
    ReplyScript& script_;
    Stream stream_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<ScriptedResponse> response_;
    ScriptedReply reply_;
    bool keep_alive_ = false;
    unsigned version_ = 11;
    std::string raw_;
    char sink_[1024];
};

}  // namespace scripted_session

}  // namespace cfdi33::testing

#endif
