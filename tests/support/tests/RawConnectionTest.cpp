#include "tests/support/RawConnection.h"
#include "tests/support/JsonReply.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace cfdi33::testing {
namespace {

using std::chrono::milliseconds;

ScriptedReply WithAction(ScriptedReply::Action action) {
    ScriptedReply reply;
    reply.action = action;
    return reply;
}

TEST(RawConnection, ReadsOneResponseWithItsHeadersAndLeavesTheNextOneQueued) {
    LoopbackServer server;
    ScriptedReply first = JsonReply(R"({"n":1})", 201);
    first.extra_headers = {{"X-Trace", "abc"}};
    server.Enqueue(first);
    server.Enqueue(JsonReply(R"({"n":2})"));

    RawConnection connection(server.Port());
    // Both requests leave in one Send, so bytes of the second response may arrive together with
    // the first; ReadResponse must stop at the end of one and leave the rest for the next call.
    ASSERT_TRUE(connection.Send(RawPost("/a", "{}") + RawPost("/b", "[]")));
    auto response = connection.ReadResponse(milliseconds(5000));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(response->body, R"({"n":1})");
    // The header was queued as X-Trace, so this lookup passes only if names are compared without
    // regard to case.
    EXPECT_EQ(response->Header("x-TRACE"), "abc");
    EXPECT_EQ(response->Header("X-Missing"), "");
    auto second = connection.ReadResponse(milliseconds(5000));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->body, R"({"n":2})");

    ASSERT_TRUE(server.WaitForRequests(2, milliseconds(5000)));
    EXPECT_EQ(server.Requests().at(0).target, "/a");
    EXPECT_EQ(server.Requests().at(1).body, "[]");
}

TEST(RawConnection, TellsAServerThatClosesFromOneThatKeepsSilent) {
    LoopbackServer closing;
    closing.Enqueue(WithAction(ScriptedReply::Action::CloseWithoutReply));
    RawConnection to_closing(closing.Port());
    ASSERT_TRUE(to_closing.Send(RawPost("/", "{}")));
    EXPECT_TRUE(to_closing.WaitForClose(milliseconds(5000)));

    LoopbackServer silent;
    silent.Enqueue(WithAction(ScriptedReply::Action::NeverAnswer));
    RawConnection to_silent(silent.Port());
    ASSERT_TRUE(to_silent.Send(RawPost("/", "{}")));
    EXPECT_FALSE(to_silent.ReadResponse(milliseconds(200)).has_value());
    // The connection is still open after the failed read, so this second wait also runs out and
    // reports ETIMEDOUT, not the 0 of an orderly close.
    const RawExchangeResult rest = to_silent.ReadUntilClose(milliseconds(200));
    EXPECT_EQ(rest.error, ETIMEDOUT);
    EXPECT_EQ(rest.received, "");
}

TEST(RawConnection, ExchangeKeepsEverythingUntilTheServerHangsUp) {
    LoopbackServer server;
    server.Enqueue(WithAction(ScriptedReply::Action::Garbage));
    const RawExchangeResult result = RawExchange(server.Port(), RawPost("/", "{}"));
    EXPECT_EQ(result.error, 0);
    EXPECT_FALSE(result.received.empty());
    // rfind from position 0 can match only at the very start, so npos means that the bytes do not
    // begin with HTTP/.
    EXPECT_EQ(result.received.rfind("HTTP/", 0), std::string::npos) << result.received;
}

TEST(RawConnection, PortOfReadsTheLastColon) {
    EXPECT_EQ(PortOf("http://127.0.0.1:41237"), 41237);
    // The scheme and the IPv6 address contain colons too, so a search from the front would stop
    // too early.
    EXPECT_EQ(PortOf("https://[::1]:8443"), 8443);
}

}  // namespace
}  // namespace cfdi33::testing
