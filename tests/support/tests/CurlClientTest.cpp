#include "tests/support/curl/CurlClient.h"
#include "tests/support/JsonReply.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

TEST(CurlClient, PostJsonSendsJsonAndReadsStatusTypeAndHeaders) {
    LoopbackServer server;
    ScriptedReply reply = JsonReply(R"({"ok":true})", 202);
    reply.content_type = "application/json; charset=utf-8";
    reply.extra_headers = {{"X-Trace", "abc"}};
    server.Enqueue(reply);

    const CurlResult result = PostJson(server.BaseUrl() + "/api/Information", R"({"q":1})");

    ASSERT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
    EXPECT_EQ(result.status, 202);
    EXPECT_EQ(result.body, R"({"ok":true})");
    EXPECT_EQ(result.content_type, "application/json; charset=utf-8");
    // Looked up in lower case, because CurlResult lower-cases header names.
    EXPECT_EQ(result.headers.at("x-trace"), "abc");
    ASSERT_EQ(server.RequestCount(), 1u);
    const RecordedRequest recorded = server.Requests().at(0);
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.target, "/api/Information");
    EXPECT_EQ(recorded.Header("Content-Type"), "application/json");
    EXPECT_EQ(recorded.body, R"({"q":1})");
}

TEST(CurlClient, ReusesItsConnectionAndKeepsOptionsSetOnTheHandle) {
    LoopbackServer server;
    server.SetDefault(JsonReply("{}"));
    CurlClient client;
    ASSERT_EQ(client.Request("GET", server.BaseUrl() + "/first").new_connections, 1);
    // Zero new connections shows that the one opened for /first was used again.
    EXPECT_EQ(client.Request("GET", server.BaseUrl() + "/second").new_connections, 0);

    ScriptedReply slow = JsonReply("{}");
    slow.delay = std::chrono::milliseconds(3000);
    server.Enqueue(slow);
    curl_easy_setopt(client.Handle(), CURLOPT_TIMEOUT_MS, 300L);
    // The reply is held for 3000 ms against the 300 ms limit set on the handle, so any other
    // result would mean that Request dropped the option.
    EXPECT_EQ(client.Request("GET", server.BaseUrl() + "/slow").code, CURLE_OPERATION_TIMEDOUT);
}

}  // namespace
}  // namespace cfdi33::testing
