#include "transport/CppRestTransport.h"

#include "transport/TaskSignal.h"
#include "transport/TransportFailure.h"

#include <cpprest/http_client.h>
#include <cpprest/producerconsumerstream.h>

#if defined(_WIN32)
#include "platform/HostEncoding.h"
#else
#include "transport/StrictHostName.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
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

// What the client's write into the body fails with once the body is no
// longer read.
class ReplyAbandoned : public std::runtime_error {
public:
    ReplyAbandoned() : std::runtime_error("Reply abandoned") {}
};

// Shared with the client's threads, which may report progress until the
// transfer has wound down.
struct BodyCeiling {
    explicit BodyCeiling(std::size_t bytes) : limit(bytes) {}
    const std::size_t limit;
    std::atomic<bool> passed{false};
    pplx::cancellation_token_source cancel;
    concurrency::streams::producer_consumer_buffer<uint8_t> body;
    std::atomic<Clock::rep> last_received{Clock::now().time_since_epoch().count()};
    std::atomic<utility::size64_t> received{0};

    // The client reports progress also when nothing new came, at the end.
    void Received(utility::size64_t bytes) {
        if (bytes > received.exchange(bytes)) {
            last_received = Clock::now().time_since_epoch().count();
        }
    }
    // Ends a transfer that is still sending from the client's own side: its
    // next write into the body fails and it winds down on its own thread.
    // Cancelling instead runs the client's clean-up on the cancelling thread
    // too; with WinHTTP the two may close the same handle twice, the second
    // time after a later transfer of the process got the handle's value, which
    // then fails or waits for ever.
    void StopReading() {
        body.close(std::ios_base::out, std::make_exception_ptr(ReplyAbandoned()));
    }
    // Once the client has written the whole body; nothing waits, as only what
    // is already in is asked for.
    std::string TakeBody() {
        std::string bytes;
        while (const std::size_t available = body.in_avail()) {
            const std::size_t start = bytes.size();
            bytes.resize(start + available);
            const std::size_t taken =
                body.getn(reinterpret_cast<uint8_t*>(bytes.data() + start), available).get();
            bytes.resize(start + taken);
        }
        return bytes;
    }
    Clock::duration SinceReceived() const {
        return Clock::now().time_since_epoch() - Clock::duration(last_received.load());
    }
};

// The client's own idle timer is only a backstop, set to fire after the
// transport's watch, so that a time-out reads the same on every platform.
constexpr std::chrono::seconds kClientTimerLag{2};

http::client::http_client_config Configuration(const HttpPost& post,
                                               const TransportLimits& limits) {
    http::client::http_client_config config;
    config.set_timeout(limits.idle_timeout + kClientTimerLag);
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

// How long an abandoned transfer is given to wind down before the caller
// leaves it behind; what the transfer holds is shared with the client's
// threads.
constexpr std::chrono::seconds kWindDown{2};

// Every wait on the client ends by the attempt's ceiling, or sooner once
// nothing has come for the idle time-out: the client's own timers are not
// trusted to fire (WinHTTP under wine never does).
class AttemptClock {
public:
    AttemptClock(const TransportLimits& limits, const BodyCeiling& progress)
        : limits_(limits), progress_(progress), deadline_(Clock::now() + limits.attempt_timeout) {}

    // Empty when the task ended in time; else why the attempt ends.
    template <class T>
    std::optional<TransportFailure> Await(const pplx::task<T>& task) const {
        const TaskSignal signal(task);
        while (!signal.EndedBy(std::min(deadline_, IdleEnd()))) {
            if (Clock::now() >= deadline_) return TimedOut(OverCeilingText());
            if (Clock::now() >= IdleEnd()) return TimedOut(IdleText());
        }
        return std::nullopt;
    }

private:
    Clock::time_point IdleEnd() const {
        return Clock::now() - progress_.SinceReceived() + limits_.idle_timeout;
    }
    // The texts libcurl gives for the same ends, so that both transports
    // report a time-out alike.
    std::string OverCeilingText() const {
        return "Operation timed out after " +
               std::to_string(std::chrono::milliseconds(limits_.attempt_timeout).count()) +
               " milliseconds with " + std::to_string(progress_.received.load()) +
               " bytes received";
    }
    std::string IdleText() const {
        return "Operation too slow. Less than 1 bytes/sec transferred the last " +
               std::to_string(limits_.idle_timeout.count()) + " seconds";
    }
    static TransportFailure TimedOut(std::string text) {
        return {TransportFailure::Kind::NoReply, std::move(text)};
    }

    const TransportLimits& limits_;
    const BodyCeiling& progress_;
    const Clock::time_point deadline_;
};

// A transfer that is not wanted any more is given a short time to wind down
// and is left behind if it does not, never waited on without end.
template <class T>
bool WoundDown(const pplx::task<T>& task, std::chrono::seconds grace) {
    return TaskSignal(task).EndedBy(Clock::now() + grace);
}

// Before the head is in, nothing is written into the body that could fail.
void CancelHead(const pplx::task<http::http_response>& head, BodyCeiling& ceiling) {
    ceiling.cancel.cancel();
    WoundDown(head, kWindDown);
}

// A body still coming ends on the client's side with its next write; one that
// has stalled writes nothing, and is cancelled.
void AbandonBody(const pplx::task<http::http_response>& content, BodyCeiling& ceiling) {
    ceiling.StopReading();
    if (WoundDown(content, kWindDown / 2)) return;
    ceiling.cancel.cancel();
    WoundDown(content, kWindDown);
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
    request.set_response_stream(ceiling->body.create_ostream());
    request.set_progress_handler(
        [ceiling](http::message_direction::direction direction, utility::size64_t bytes) {
            if (direction != http::message_direction::download) return;
            ceiling->Received(bytes);
            if (bytes > ceiling->limit) {
                ceiling->passed = true;
                ceiling->StopReading();
            }
        });

    const AttemptClock clock(limits_, *ceiling);
    HttpReply reply;
    try {
        const pplx::task<http::http_response> head =
            client.request(request, ceiling->cancel.get_token());
        if (auto timed_out = clock.Await(head)) {
            CancelHead(head, *ceiling);
            return FailedReply(std::move(*timed_out));
        }
        const http::http_response response = head.get();
        reply.status = response.status_code();
        reply.content_type = FromClientText(response.headers().content_type());
        const pplx::task<http::http_response> content = response.content_ready();
        if (!wanted(reply.status, reply.content_type)) {
            AbandonBody(content, *ceiling);
            return reply;
        }
        if (response.headers().content_length() > ceiling->limit) {
            AbandonBody(content, *ceiling);
            return FailedReply(ReplyOverLimit("body", ceiling->limit));
        }
        if (auto timed_out = clock.Await(content)) {
            AbandonBody(content, *ceiling);
            return FailedReply(std::move(*timed_out));
        }
        content.wait();
        reply.body = ceiling->TakeBody();
    } catch (const http::http_exception& error) {
        return FailedReply(EndedEarly(*ceiling, error));
    } catch (const pplx::task_canceled& error) {
        return FailedReply(EndedEarly(*ceiling, error));
    } catch (const ReplyAbandoned& error) {
        return FailedReply(EndedEarly(*ceiling, error));
    }
    return reply;
}

}  // namespace CFDI33::Transport
