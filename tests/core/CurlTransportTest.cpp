// The time limits of the libcurl transport, with limits short enough for a
// test; the exchange uses the same transport with its 30 s and 300 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "transport/CurlTransport.h"

#include "FloodingServer.h"

#include <chrono>

namespace {

using cfdi33::testing::Flood;
using cfdi33::testing::FloodingServer;
using CFDI33::Transport::CurlTransport;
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

TEST(CurlTransportTest, AttemptCeilingEndsASlowDrip) {
    Flood drip{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", " ", UINT64_MAX,
               std::chrono::milliseconds(100)};
    FloodingServer server(drip);
    TransportLimits limits;
    limits.attempt_timeout = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = CurlTransport(limits).Post(PostTo(server.BaseUrl()), AnyReply);
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->kind, TransportFailure::Kind::NoReply);
    EXPECT_THAT(reply.failure->text, HasSubstr("timed out"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(CurlTransportTest, SilenceEndsTheAttempt) {
    Flood silent{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", " ", UINT64_MAX,
                 std::chrono::seconds(30)};
    FloodingServer server(silent);
    TransportLimits limits;
    limits.idle_timeout = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = CurlTransport(limits).Post(PostTo(server.BaseUrl()), AnyReply);
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->kind, TransportFailure::Kind::NoReply);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
