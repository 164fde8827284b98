// The time limits of each transport, short enough for a test; the exchange
// uses the same transports with their 30 s and 300 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/FloodingServer.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/exchange/BuiltInTransports.h"
#include "tests/support/exchange/EmptyBodyService.h"

#include <chrono>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using cfdi33::testing::Flood;
using cfdi33::testing::FloodingServer;
using cfdi33::testing::StatusIs;
using cfdi33::testing::TransportUnderTest;
using CFDI33::Transport::HttpPost;
using CFDI33::Transport::HttpReply;
using CFDI33::Transport::TransportFailure;
using CFDI33::Transport::TransportLimits;
using ::testing::HasSubstr;

HttpPost PostTo(const std::string& base_url) {
    HttpPost post;
    post.url = base_url + "/api/Stamping";
    post.host = "127.0.0.1";
    post.body = "{}";
    return post;
}

// Returns true whatever it is given, so this callback is never the reason a transfer stops and
// only the timers are left to end it.
bool AnyReply(uint16_t, const std::string&) { return true; }

class TransportTimeLimitTest : public ::testing::TestWithParam<TransportUnderTest> {};

TEST_P(TransportTimeLimitTest, AttemptCeilingEndsASlowDrip) {
    // The drip has UINT64_MAX pieces, so without a ceiling the Post below would not come back in
    // any useful time.
    if (!GetParam().bounds_attempt) GTEST_SKIP() << "this transport has no ceiling on a transfer";
    // One space every 100 ms is about 10 bytes a second, well above the 1 byte a second that
    // counts as silence. The idle limit therefore stays out of play, and the 2 s ceiling has to
    // end the transfer after about 20 spaces.
    Flood drip{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", " ", UINT64_MAX,
               std::chrono::milliseconds(100)};
    FloodingServer server(drip);
    TransportLimits limits;
    limits.attempt_timeout = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = GetParam().make(limits)->Post(PostTo(server.BaseUrl()), AnyReply);
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->kind, TransportFailure::Kind::NoReply);
    EXPECT_THAT(reply.failure->text, HasSubstr("timed out"));
    // Leaves slack over the 2 s for a busy machine, yet still fails if a 30 s limit were applied
    // in place of the one passed in.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_P(TransportTimeLimitTest, AttemptCeilingEndsEndlessHeaders) {
    // The blank line that closes the head never comes, so the limit must hold while headers are
    // still being read. This test has no skip: it also runs for transports that do not bound a
    // whole transfer.
    Flood drip{"HTTP/1.1 200 OK\r\n", "X-Filler: h\r\n", UINT64_MAX,
               std::chrono::milliseconds(100)};
    FloodingServer server(drip);
    TransportLimits limits;
    limits.attempt_timeout = std::chrono::seconds(2);
    const HttpReply reply = GetParam().make(limits)->Post(PostTo(server.BaseUrl()), AnyReply);
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->kind, TransportFailure::Kind::NoReply);
}

// One way for a server to fall silent. The name becomes part of the test name, so it may hold only
// characters googletest accepts there.
struct SilentServer {
    const char* name;
    Flood flood;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SilentServer; without it a failure would print the row as raw bytes.
void PrintTo(const SilentServer& row, std::ostream* out) { *out << row.name; }

class SilenceTest : public ::testing::TestWithParam<std::tuple<TransportUnderTest, SilentServer>> {
};

// Both transports give libcurl's text, whichever timer came first.
TEST_P(SilenceTest, EndsTheAttemptAtTheIdleTimeOut) {
    const auto& [transport, row] = GetParam();
    FloodingServer server(row.flood);
    TransportLimits limits;
    limits.idle_timeout = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = transport.make(limits)->Post(PostTo(server.BaseUrl()), AnyReply);
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->kind, TransportFailure::Kind::NoReply);
    // The "1 seconds" in the text comes from the idle limit set above, so the two have to change
    // together.
    EXPECT_EQ(reply.failure->text,
              "Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A whole call: each attempt ends and the call reports the transient failure.
// The server serves one connection at a time and is still silent on the first
// when the second attempt comes; that one finds the same silence.
TEST_P(SilenceTest, EndsEveryAttemptOfACall) {
    const auto& [transport, row] = GetParam();
    FloodingServer server(row.flood);
    TransportLimits limits;
    limits.idle_timeout = std::chrono::seconds(1);
    // The last argument allows two attempts, and the transport's own text must survive into the
    // status of the call.
    EXPECT_THAT(cfdi33::testing::CallEmptyBodyService(*transport.make(limits), server.BaseUrl(), 2),
                StatusIs(13, HasSubstr("Operation too slow")));
}

// Must stay well beyond both the 1 s idle limit and the 10 s bound, or the server's next piece
// could break the silence before the timer does.
constexpr std::chrono::seconds kLongPause{30};

// Pairs every transport with three places to fall silent: before the first byte, in the middle of
// the head, and after a complete head.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilenceTest,
    ::testing::Combine(
        ::testing::ValuesIn(cfdi33::testing::BuiltInTransports()),
        ::testing::Values(SilentServer{"NoReplyAtAll", {"", "\r\n", 1, kLongPause}},
                          SilentServer{"HalfAHead",
                                       {"HTTP/1.1 200 OK\r\n", "X-Late: 1\r\n", 1, kLongPause}},
                          SilentServer{"AHeadAndNoBody",
                                       {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n",
                                        " ", UINT64_MAX, kLongPause}})),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

INSTANTIATE_TEST_SUITE_P(Transports, TransportTimeLimitTest,
                         ::testing::ValuesIn(cfdi33::testing::BuiltInTransports()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
