/*
 * Sends requests from a libcurl client through a RecordingProxy to a LoopbackServer and compares
 * what each side saw: the client's result, the request recorded at the proxy and the one recorded
 * at the origin. The origin's replies are queued before the client sends, since the scripted reply
 * decides how the exchange ends. Refused targets and a dropped origin connection both have to
 * reach the client as status 502.
 */
#include "tests/support/RecordingProxy.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/curl/CurlClient.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// The address string dies on return, which is fine because libcurl copies string options. One call
// serves several requests on the same client.
void UseProxy(CurlClient& client, const RecordingProxy& proxy) {
    std::string address = "http://127.0.0.1:" + std::to_string(proxy.Port());
    curl_easy_setopt(client.Handle(), CURLOPT_PROXY, address.c_str());
}

TEST(RecordingProxy, ForwardsToTheLoopbackOriginAndRecordsWhatItReceived) {
    LoopbackServer origin;
    ScriptedReply reply;
    reply.status = 201;
    reply.body = R"({"stamped":true})";
    reply.extra_headers = {{"X-Origin", "yes"}};
    origin.Enqueue(reply);
    RecordingProxy proxy;

    CurlClient client;
    UseProxy(client, proxy);
    // These credentials belong to the hop to the proxy: the checks below want them there as
    // Proxy-Authorization and gone at the origin, while the Authorization header passes through.
    curl_easy_setopt(client.Handle(), CURLOPT_PROXYUSERPWD, "user:secret");
    std::string url = origin.BaseUrl() + "/api/Stamping?x=1";
    CurlResult result = client.Request("POST", url, "<cfdi/>", {"Authorization: Bearer t0k"});

    ASSERT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.body, R"({"stamped":true})");
    EXPECT_EQ(result.headers["x-origin"], "yes");

    ASSERT_EQ(proxy.Requests().size(), 1u);
    RecordedRequest at_proxy = proxy.Requests()[0];
    EXPECT_EQ(at_proxy.method, "POST");
    // A client sends a plain HTTP proxy the absolute URL; the origin must get only path and query.
    EXPECT_EQ(at_proxy.target, url);
    EXPECT_EQ(at_proxy.headers["proxy-authorization"], "Basic dXNlcjpzZWNyZXQ=");
    EXPECT_EQ(at_proxy.body, "<cfdi/>");

    ASSERT_EQ(origin.RequestCount(), 1u);
    RecordedRequest at_origin = origin.Requests()[0];
    EXPECT_EQ(at_origin.target, "/api/Stamping?x=1");
    EXPECT_EQ(at_origin.headers.count("proxy-authorization"), 0u);
    EXPECT_EQ(at_origin.headers["authorization"], "Bearer t0k");
    EXPECT_EQ(at_origin.body, "<cfdi/>");
}

TEST(RecordingProxy, RefusesOriginsOffLoopback) {
    RecordingProxy proxy;
    CurlClient client;
    UseProxy(client, proxy);

    for (const char* url : {"http://example.invalid/api", "http://10.0.0.1:8080/api",
                            "http://127.0.0.1.example.invalid/api"}) {
        CurlResult result = client.Request("GET", url);
        // A 502 is a complete HTTP reply, so curl itself reports success and only the status shows
        // the refusal.
        EXPECT_EQ(result.code, CURLE_OK) << url;
        EXPECT_EQ(result.status, 502) << url;
    }
    ASSERT_EQ(proxy.Requests().size(), 3u);
    // Refused requests are recorded too, in sending order, so index 1 is the second URL.
    EXPECT_EQ(proxy.Requests()[1].target, "http://10.0.0.1:8080/api");
}

TEST(RecordingProxy, ReportsAnOriginThatDropsTheConnectionAs502) {
    LoopbackServer origin;
    ScriptedReply drop;
    drop.action = ScriptedReply::Action::CloseWithoutReply;
    origin.Enqueue(drop);
    RecordingProxy proxy;
    CurlClient client;
    UseProxy(client, proxy);

    CurlResult result = client.Request("GET", origin.BaseUrl() + "/");

    EXPECT_EQ(result.status, 502);
    // The count shows that the request did reach the origin, so this 502 is not a refusal like
    // those above.
    EXPECT_EQ(origin.RequestCount(), 1u);
}

}  // namespace
}  // namespace cfdi33::testing
