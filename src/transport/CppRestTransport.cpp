#include "transport/CppRestTransport.h"

#include "transport/TransportFailure.h"

#include <cpprest/containerstream.h>
#include <cpprest/http_client.h>

#if defined(_WIN32)
#include "platform/HostEncoding.h"
#else
#include "transport/StrictHostName.h"
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace CFDI33::Transport {

namespace {

namespace http = web::http;

// The client's strings are UTF-16 on Windows and UTF-8 elsewhere; invalid
// input becomes U+FFFD, as everywhere else in the library.
utility::string_t ToClientText(const std::string& text) {
#if defined(_WIN32)
    return Platform::Utf8ToWide(text.data(), text.size());
#else
    return text;
#endif
}

std::string FromClientText(const utility::string_t& text) {
#if defined(_WIN32)
    return Platform::WideToUtf8(text.data(), text.size());
#else
    return text;
#endif
}

using Clock = std::chrono::steady_clock;

// Shared with the client's threads, which may report progress until the
// transfer has wound down.
struct BodyCeiling {
    explicit BodyCeiling(std::size_t bytes) : limit(bytes) {}
    const std::size_t limit;
    std::atomic<bool> passed{false};
    pplx::cancellation_token_source cancel;
    std::atomic<Clock::rep> last_received{Clock::now().time_since_epoch().count()};
    std::atomic<utility::size64_t> received{0};

    // The client reports progress also when nothing new came, at the end.
    void Received(utility::size64_t bytes) {
        if (bytes > received.exchange(bytes)) {
            last_received = Clock::now().time_since_epoch().count();
        }
    }
    Clock::duration SinceReceived() const {
        return Clock::now().time_since_epoch() - Clock::duration(last_received.load());
    }
};

// When its idle timer fires, the client may end a reply whose body runs to the
// connection's close as if the server had closed it, the reply then cut short
// and taken as whole. A body that ended about one idle time-out after the last
// body byte, or after the post began when none came, was ended by the timer:
// it is no reply.
bool EndedByIdleTimer(const BodyCeiling& ceiling, const TransportLimits& limits) {
    return ceiling.SinceReceived() >= std::chrono::milliseconds(limits.idle_timeout) * 9 / 10;
}

http::client::http_client_config Configuration(const HttpPost& post,
                                               const TransportLimits& limits) {
    http::client::http_client_config config;
    config.set_timeout(limits.idle_timeout);
    config.set_max_redirects(0);
    if (post.proxy_url) {
        web::web_proxy proxy(web::uri(ToClientText(*post.proxy_url)));
        if (post.proxy_credentials) {
            proxy.set_credentials(web::credentials(ToClientText(post.proxy_credentials->user),
                                                   ToClientText(post.proxy_credentials->password)));
        }
        config.set_proxy(proxy);
    }
#if !defined(_WIN32)
    // The client's own check falls back to the certificate's common name.
    // OpenSSL refuses the setting only when memory is exhausted; the client
    // then ends the request with the error.
    config.set_ssl_context_callback([host = post.host](boost::asio::ssl::context& context) {
        if (!RequireHostInSubjectAltNames(context.native_handle(), host)) throw std::bad_alloc();
    });
#endif
    return config;
}

// Waits until the client has let go of the reply, whatever the outcome.
void Abandon(const http::http_response& response, BodyCeiling& ceiling) {
    ceiling.cancel.cancel();
    try {
        response.content_ready().wait();
    } catch (const std::exception&) {
        // The transfer was cut on purpose; how it ended does not matter.
    }
}

// A transfer the ceiling cut reports itself as cancelled or failed.
TransportFailure EndedEarly(const BodyCeiling& ceiling, const std::exception& error) {
    if (ceiling.passed) return ReplyOverLimit("body", ceiling.limit);
    return {TransportFailure::Kind::NoReply, error.what()};
}

}  // namespace

CppRestTransport::CppRestTransport(TransportLimits limits) : limits_(limits) {}

HttpReply CppRestTransport::Post(const HttpPost& post, const BodyWanted& wanted) const {
    const auto ceiling = std::make_shared<BodyCeiling>(limits_.max_body_bytes);
    http::client::http_client client(web::uri(ToClientText(post.url)),
                                     Configuration(post, limits_));
    http::http_request request(http::methods::POST);
    request.set_body(post.body, "application/json");
    concurrency::streams::container_buffer<std::vector<uint8_t>> body;
    request.set_response_stream(body.create_ostream());
    request.set_progress_handler(
        [ceiling](http::message_direction::direction direction, utility::size64_t bytes) {
            if (direction != http::message_direction::download) return;
            ceiling->Received(bytes);
            if (bytes > ceiling->limit) {
                ceiling->passed = true;
                ceiling->cancel.cancel();
            }
        });

    HttpReply reply;
    try {
        const http::http_response response =
            client.request(request, ceiling->cancel.get_token()).get();
        reply.status = response.status_code();
        reply.content_type = FromClientText(response.headers().content_type());
        if (!wanted(reply.status, reply.content_type)) {
            Abandon(response, *ceiling);
            return reply;
        }
        if (response.headers().content_length() > ceiling->limit) {
            Abandon(response, *ceiling);
            return FailedReply(ReplyOverLimit("body", ceiling->limit));
        }
        response.content_ready().wait();
        if (EndedByIdleTimer(*ceiling, limits_)) {
            return FailedReply(
                {TransportFailure::Kind::NoReply, "Reply body stalled past the idle time-out"});
        }
        const std::vector<uint8_t>& bytes = body.collection();
        reply.body.assign(bytes.begin(), bytes.end());
    } catch (const http::http_exception& error) {
        return FailedReply(EndedEarly(*ceiling, error));
    } catch (const pplx::task_canceled& error) {
        return FailedReply(EndedEarly(*ceiling, error));
    }
    return reply;
}

}  // namespace CFDI33::Transport
