#include "tests/support/LoopbackServer.h"

#include "tests/support/RawConnection.h"
#include "tests/support/curl/CurlClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <thread>

namespace cfdi33::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Upper limit for waiting on another thread, generous so that a slow machine does not fail the
// test.
constexpr std::chrono::seconds kPatience{30};

// Leaves content_type at its default, which the first test sees arrive as application/json.
ScriptedReply Reply(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// The body is deliberately broken JSON, so a client that took it for a full reply could not parse
// it.
ScriptedReply ActionReply(ScriptedReply::Action action) {
    ScriptedReply reply;
    reply.action = action;
    reply.body = R"({"partial":)";
    return reply;
}

TEST(LoopbackServer, SendsTheScriptedReplyAndRecordsTheRequest) {
    LoopbackServer server;
    ScriptedReply reply = Reply(201, R"({"ok":true})");
    reply.extra_headers = {{"X-Trace", "abc"}};
    server.Enqueue(reply);

    CurlClient client;
    CurlResult result =
        client.Request("POST", server.BaseUrl() + "/api/Stamping?x=1", "<cfdi/>",
                       {"Authorization: Bearer t0k", "Content-Type: application/xml"});

    ASSERT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.body, R"({"ok":true})");
    EXPECT_EQ(result.headers["content-type"], "application/json");
    EXPECT_EQ(result.headers["x-trace"], "abc");

    ASSERT_EQ(server.RequestCount(), 1u);
    RecordedRequest recorded = server.Requests().at(0);
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.target, "/api/Stamping?x=1");
    // The map is keyed by lower-case names, so direct access must use them; Header lower-cases its
    // argument and takes any spelling.
    EXPECT_EQ(recorded.headers["authorization"], "Bearer t0k");
    EXPECT_EQ(recorded.Header("Content-Type"), "application/xml");
    EXPECT_EQ(recorded.body, "<cfdi/>");
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
}

TEST(LoopbackServer, UsesQueuedRepliesInOrderThenTheDefaultOnOneConnection) {
    LoopbackServer server;
    server.Enqueue(Reply(200, "one"));
    server.Enqueue(Reply(404, "two"));
    CurlClient client;

    CurlResult first = client.Request("GET", server.BaseUrl() + "/a");
    CurlResult second = client.Request("GET", server.BaseUrl() + "/b");
    // Both queued replies are used up and no default is set yet, so this request shows the
    // built-in answer: status 500 with no body and no content type.
    CurlResult third = client.Request("GET", server.BaseUrl() + "/c");
    ScriptedReply fallback = Reply(202, "fallback");
    // An empty content type makes the server leave the header out, as the check on the fourth
    // reply confirms.
    fallback.content_type.clear();
    server.SetDefault(fallback);
    CurlResult fourth = client.Request("GET", server.BaseUrl() + "/d");

    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "one");
    EXPECT_EQ(second.status, 404);
    EXPECT_EQ(second.body, "two");
    EXPECT_EQ(third.status, 500);
    EXPECT_EQ(third.body, "");
    EXPECT_EQ(third.headers.count("content-type"), 0u);
    EXPECT_EQ(fourth.status, 202);
    EXPECT_EQ(fourth.body, "fallback");
    EXPECT_EQ(fourth.headers.count("content-type"), 0u);
    // Keep-alive: curl opened one connection for all four requests.
    EXPECT_EQ(first.new_connections + second.new_connections + third.new_connections +
                  fourth.new_connections,
              1);
    ASSERT_EQ(server.RequestCount(), 4u);
    EXPECT_EQ(server.Requests()[3].target, "/d");
}

TEST(LoopbackServer, AnswersPipelinedRequestsAndKeepsTheTargetAsSent) {
    LoopbackServer server;
    server.Enqueue(Reply(200, "first"));
    server.Enqueue(Reply(200, "second"));

    // Both requests go out in one write, before any reply is read. The double slash in the first
    // target must not be merged into one, and "Connection: close" on the second lets the exchange
    // end.
    RawExchangeResult result =
        RawExchange(server.Port(),
                    "POST //api/Stamping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n"
                    "Content-Length: 3\r\n\r\nabc"
                    "GET /next HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");

    EXPECT_EQ(result.error, 0);
    EXPECT_THAT(result.received, StartsWith("HTTP/1.1 200 OK\r\n"));
    // The search starts at 1 because the first status line sits at 0 and would be found again.
    size_t second = result.received.find("HTTP/1.1 200 OK\r\n", 1);
    // Must stop the test on failure, since substr with npos as its start would throw.
    ASSERT_NE(second, std::string::npos) << result.received;
    EXPECT_THAT(result.received.substr(0, second), HasSubstr("\r\n\r\nfirst"));
    EXPECT_THAT(result.received.substr(second), HasSubstr("\r\n\r\nsecond"));

    std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "//api/Stamping");
    EXPECT_EQ(requests[0].body, "abc");
    EXPECT_EQ(requests[0].headers["connection"], "Keep-Alive");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/next");
}

TEST(LoopbackServer, ReceivesALargeBodySentWithExpectContinue) {
    LoopbackServer server;
    server.Enqueue(Reply(200, "{}"));
    // 3 MiB, or 3145728 bytes, so the body cannot arrive in a single small read.
    std::string document(3 * 1024 * 1024, 'x');

    CurlClient client;
    // With this header curl holds the body back until the server sends an interim 100 reply or
    // curl's own wait runs out.
    CurlResult result =
        client.Request("POST", server.BaseUrl() + "/upload", document, {"Expect: 100-continue"});

    ASSERT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
    EXPECT_EQ(result.status, 200);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].body, document);
}

TEST(LoopbackServer, DelayedReplyStillArrives) {
    LoopbackServer server;
    ScriptedReply reply = Reply(200, "late");
    // Short enough to keep the test quick; only the arrival of the reply is checked, not the time
    // taken.
    reply.delay = std::chrono::milliseconds(50);
    server.Enqueue(reply);

    CurlClient client;
    CurlResult result = client.Request("GET", server.BaseUrl() + "/");

    EXPECT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.body, "late");
}

TEST(LoopbackServer, CloseWithoutReplySendsNothing) {
    LoopbackServer server;
    server.Enqueue(ActionReply(ScriptedReply::Action::CloseWithoutReply));

    RawExchangeResult result =
        RawExchange(server.Port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

    // Nothing received together with error 0 means an orderly close, unlike the reset in
    // ResetAfterHeaders. The request is still recorded.
    EXPECT_EQ(result.received, "");
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(server.RequestCount(), 1u);

    CurlClient client;
    // The action is queued again because each queued reply serves one request.
    server.Enqueue(ActionReply(ScriptedReply::Action::CloseWithoutReply));
    EXPECT_EQ(client.Request("GET", server.BaseUrl() + "/").code, CURLE_GOT_NOTHING);
}

TEST(LoopbackServer, GarbageIsNoHttpReply) {
    LoopbackServer server;
    server.Enqueue(ActionReply(ScriptedReply::Action::Garbage));

    RawExchangeResult result =
        RawExchange(server.Port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

    EXPECT_FALSE(result.received.empty());
    // Without a status line at the start, the bytes cannot be read as an HTTP/1.1 reply.
    EXPECT_THAT(result.received, ::testing::Not(StartsWith("HTTP")));
    EXPECT_EQ(result.error, 0);

    CurlClient client;
    server.Enqueue(ActionReply(ScriptedReply::Action::Garbage));
    CurlResult viaCurl = client.Request("GET", server.BaseUrl() + "/");
    EXPECT_NE(viaCurl.code, CURLE_OK);
    // Status stays 0 because curl never parsed a status line.
    EXPECT_EQ(viaCurl.status, 0);
}

TEST(LoopbackServer, ResetAfterHeadersSendsTheHeadThenResets) {
    LoopbackServer server;
    server.Enqueue(ActionReply(ScriptedReply::Action::ResetAfterHeaders));

    RawExchangeResult result =
        RawExchange(server.Port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

    EXPECT_THAT(result.received, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(result.received, HasSubstr("Content-Type: application/json\r\n"));
    // The scripted body {"partial": has 11 bytes, so the head announces 4096 more than that; a
    // client that believes it is still waiting for data when the reset comes.
    EXPECT_THAT(result.received, HasSubstr("Content-Length: 4107\r\n"));
    EXPECT_EQ(result.error, ECONNRESET);

    CurlClient client;
    server.Enqueue(ActionReply(ScriptedReply::Action::ResetAfterHeaders));
    CurlResult viaCurl = client.Request("GET", server.BaseUrl() + "/");
    // curl may report the reset itself or the missing part of the body, so both codes pass.
    EXPECT_THAT(viaCurl.code, ::testing::AnyOf(CURLE_RECV_ERROR, CURLE_PARTIAL_FILE));
}

TEST(LoopbackServer, DestructionReleasesAClientThatGotNoAnswer) {
    auto server = std::make_unique<LoopbackServer>();
    server->Enqueue(ActionReply(ScriptedReply::Action::NeverAnswer));
    std::string url = server->BaseUrl() + "/api/Stamping";

    CURLcode code = CURLE_OK;
    // The request blocks until the server goes away, so it needs a thread of its own while this
    // one destroys the server.
    std::thread client_thread([&] {
        CurlClient client;
        code = client.Request("POST", url, "payload").code;
    });
    // Without this wait the server could be destroyed before the request reached it, and curl
    // would fail in another way.
    ASSERT_TRUE(server->WaitForRequests(1, kPatience));
    EXPECT_EQ(server->Requests()[0].body, "payload");
    // Destruction has to come before the join: the client is released only by the closing
    // connection, so joining first would leave both sides waiting.
    server.reset();
    client_thread.join();

    // Read after the join, so the client thread's write to code is finished and visible here.
    EXPECT_EQ(code, CURLE_GOT_NOTHING) << curl_easy_strerror(code);
}

TEST(LoopbackServer, KeepsServingAfterAClientHangsUpMidRequest) {
    LoopbackServer server;
    server.SetDefault(Reply(200, "fine"));
    // Announces 100 body bytes but sends 3, so the server is left in the middle of reading a body
    // when the client goes.
    SendAndHangUp(server.Port(),
                  "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nabc");
    // Connects and leaves without sending a byte.
    SendAndHangUp(server.Port(), "");

    CurlClient client;
    CurlResult result = client.Request("GET", server.BaseUrl() + "/after");

    EXPECT_EQ(result.body, "fine");
    // Neither broken attempt counts as a request; only the complete one is recorded.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/after");
}

TEST(LoopbackServer, CertificateIsOnlyForTls) {
    LoopbackServer server;
    // A server built without TLS has no certificate, so asking for one counts as misuse by the
    // caller, hence logic_error.
    EXPECT_THROW(server.CertificatePem(), std::logic_error);
    EXPECT_THROW(server.CertificateFile(), std::logic_error);
}

}  // namespace
}  // namespace cfdi33::testing
