// The time limits of each transport, short enough for a test; the exchange
// uses the same transports with their 30 s and 300 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BuiltInTransports.h"
#include "FloodingServer.h"

#include <chrono>

namespace {

using cfdi33::testing::Flood;
using cfdi33::testing::FloodingServer;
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

bool AnyReply(uint16_t, const std::string&) { return true; }

class TransportTimeLimitTest : public ::testing::TestWithParam<TransportUnderTest> {};

TEST_P(TransportTimeLimitTest, AttemptCeilingEndsASlowDrip) {
    if (!GetParam().bounds_attempt) GTEST_SKIP() << "this transport has no ceiling on a transfer";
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
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_P(TransportTimeLimitTest, SilenceEndsTheAttempt) {
    Flood silent{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", " ", UINT64_MAX,
                 std::chrono::seconds(30)};
    FloodingServer server(silent);
    TransportLimits limits;
    limits.idle_timeout = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = GetParam().make(limits)->Post(PostTo(server.BaseUrl()), AnyReply);
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->kind, TransportFailure::Kind::NoReply);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(Transports, TransportTimeLimitTest,
                         ::testing::ValuesIn(cfdi33::testing::BuiltInTransports()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
