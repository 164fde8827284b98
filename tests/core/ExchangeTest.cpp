#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/JsonWriter.h"
#include "core/RestServiceBase.h"
#include "core/RestServiceException.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/exchange/BuiltInTransports.h"
#include "tests/support/exchange/ScriptedTransport.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

using CFDI33::APIContext;
using CFDI33::StatusCodeInfo;
using cfdi33::testing::BuiltInTransports;
using cfdi33::testing::IsOk;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::NoReply;
using cfdi33::testing::Reply;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::ScriptedTransport;
using cfdi33::testing::StatusIs;
using cfdi33::testing::TransportUnderTest;
using CFDI33::Transport::HttpReply;
using CFDI33::Transport::TransportFailure;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

struct ProbeResult {
    int parse_calls = 0;
    std::optional<web::json::value> reply;
};

// A service whose body and reader are plain enough that every outcome is the
// exchange's own.
class ProbeService : public CFDI33::Impl::RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;

    int build_calls = 0;
    std::optional<CFDI33::Internal::rest_service_exception> reject_with;

protected:
    utility::string_t BuildRequestBody(const void* request,
                                       const CFDI33::Platform::HostEncoding&) override {
        ++build_calls;
        if (reject_with) throw *reject_with;
        CFDI33::Internal::JsonWriter body;
        body.BeginObject();
        body.Key(U("Token"));
        body.String(utility::conversions::to_string_t(static_cast<const char*>(request)));
        body.EndObject();
        return body.Take();
    }

    void ParseResult(const web::json::value& reply, void* result,
                     const CFDI33::Platform::HostEncoding&) override {
        auto& probe = *static_cast<ProbeResult*>(result);
        ++probe.parse_calls;
        probe.reply = reply;
    }
};

ScriptedReply Http(int status, std::string content_type = "application/json",
                   std::string body = "{}") {
    ScriptedReply reply;
    reply.status = status;
    reply.content_type = std::move(content_type);
    reply.body = std::move(body);
    return reply;
}

ScriptedReply Act(ScriptedReply::Action action) {
    ScriptedReply reply;
    reply.action = action;
    return reply;
}

struct ExchangeCase {
    const char* scenario;
    std::vector<ScriptedReply> replies;
    int32_t max_attempts;
    int32_t code;
    ::testing::Matcher<const std::string&> message;
    size_t requests;
    int parse_calls;
};

void PrintTo(const ExchangeCase& c, std::ostream* out) { *out << c.scenario; }

class ExchangeOutcomeTest
    : public ::testing::TestWithParam<std::tuple<TransportUnderTest, ExchangeCase>> {};

TEST_P(ExchangeOutcomeTest, EndsWithItsStatus) {
    const auto& [transport_under_test, row] = GetParam();
    LoopbackServer server;
    for (const ScriptedReply& reply : row.replies) server.Enqueue(reply);
    server.SetDefault(Http(500, "text/plain", "no more replies scripted"));

    const auto transport = transport_under_test.make({});
    ProbeService service(*transport, row.max_attempts, 0);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = server.BaseUrl();
    const StatusCodeInfo status = service.Execute(context, U("/api/Probe"), "t", &result);

    EXPECT_THAT(status, StatusIs(row.code, row.message));
    EXPECT_EQ(server.RequestCount(), row.requests);
    EXPECT_EQ(service.build_calls, static_cast<int>(row.requests));
    EXPECT_EQ(result.parse_calls, row.parse_calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeOutcomeTest,
    ::testing::Combine(
        ::testing::ValuesIn(BuiltInTransports()),
        ::testing::Values(
            ExchangeCase{"Http404RetriedUntilAttemptsRunOut",
                         {Http(404), Http(404), Http(404)},
                         3,
                         CFDI33::TRANSIENT_HTTP_ERROR,
                         "404 Http Not Found",
                         3,
                         0},
            ExchangeCase{"Http408Retried",
                         {Http(408), Http(408)},
                         2,
                         CFDI33::TRANSIENT_HTTP_ERROR,
                         "408 Http Request Timeout",
                         2,
                         0},
            ExchangeCase{"Http503Retried",
                         {Http(503), Http(503)},
                         2,
                         CFDI33::TRANSIENT_HTTP_ERROR,
                         "503 Http Service Unavailable",
                         2,
                         0},
            ExchangeCase{"Http504Retried",
                         {Http(504), Http(504)},
                         2,
                         CFDI33::TRANSIENT_HTTP_ERROR,
                         "504 Http Gateway Timeout",
                         2,
                         0},
            ExchangeCase{"Http503ThenSuccess", {Http(503), Http(200)}, 6, CFDI33::OK, "", 2, 1},
            ExchangeCase{
                "Http500IsFinal", {Http(500)}, 6, CFDI33::HTTP_ERROR, "Http Error code 500", 1, 0},
            ExchangeCase{
                "Http201IsFinal", {Http(201)}, 6, CFDI33::HTTP_ERROR, "Http Error code 201", 1, 0},
            ExchangeCase{"HtmlContentType",
                         {Http(200, "text/html", "<html/>")},
                         6,
                         CFDI33::NOT_JSON_REPLY,
                         "",
                         1,
                         0},
            ExchangeCase{"JsonContentTypeInCapitals",
                         {Http(200, "APPLICATION/JSON")},
                         6,
                         CFDI33::NOT_JSON_REPLY,
                         "",
                         1,
                         0},
            ExchangeCase{"NoContentType", {Http(200, "")}, 6, CFDI33::NOT_JSON_REPLY, "", 1, 0},
            ExchangeCase{"JsonWithCharset",
                         {Http(200, "application/json; charset=utf-8")},
                         6,
                         CFDI33::OK,
                         "",
                         1,
                         1},
            ExchangeCase{"BodyThatIsNotJson",
                         {Http(200, "application/json", "{\"ResultType\":")},
                         6,
                         CFDI33::EXCHANGE_ERROR,
                         Not(IsEmpty()),
                         1,
                         0},
            ExchangeCase{"ReplyCannotForgeALocalError",
                         {Http(200, "application/json", R"({"LocalError":13,"LocalMessage":"x"})")},
                         6,
                         CFDI33::OK,
                         "",
                         1,
                         1},
            ExchangeCase{"ConnectionClosedWithoutReply",
                         {Act(ScriptedReply::Action::CloseWithoutReply),
                          Act(ScriptedReply::Action::CloseWithoutReply)},
                         2,
                         CFDI33::TRANSIENT_HTTP_ERROR,
                         Not(IsEmpty()),
                         2,
                         0},
            ExchangeCase{"GarbageInsteadOfHttp",
                         {Act(ScriptedReply::Action::Garbage), Http(200)},
                         2,
                         CFDI33::OK,
                         "",
                         2,
                         1},
            ExchangeCase{"ZeroAttemptsRunNothing", {}, 0, CFDI33::NOT_RUN, "", 0, 0})),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).scenario;
    });

// How each kind of transport failure ends the call, without a socket.
struct FailureCase {
    const char* name;
    TransportFailure failure;
    int32_t code;
    const char* message;
    size_t posts;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class TransportFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TransportFailureTest, EndsTheCallWithItsStatus) {
    const FailureCase& row = GetParam();
    ScriptedTransport transport({CFDI33::Transport::FailedReply(row.failure),
                                 CFDI33::Transport::FailedReply(row.failure),
                                 CFDI33::Transport::FailedReply(row.failure)});
    ProbeService service(transport, 3, 0);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = "http://usuario:secreto@127.0.0.1:9";
    EXPECT_THAT(service.Execute(context, U("/api/Probe"), "t", &result),
                StatusIs(row.code, row.message));
    EXPECT_EQ(transport.Posts().size(), row.posts);
    EXPECT_EQ(result.parse_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TransportFailureTest,
    ::testing::Values(
        FailureCase{"NoReplyIsRetriedWithTheAddressMasked",
                    {TransportFailure::Kind::NoReply,
                     "Failed to connect to http://usuario:secreto@127.0.0.1:9/api/Probe"},
                    CFDI33::TRANSIENT_HTTP_ERROR,
                    "Failed to connect to http://***@127.0.0.1:9/api/Probe",
                    3},
        FailureCase{"ReplyOverALimitIsFinal", CFDI33::Transport::ReplyOverLimit("body", 1024),
                    CFDI33::EXCHANGE_ERROR, "Reply body larger than 1024 bytes", 1},
        FailureCase{"UnusableLibraryIsFinal",
                    {TransportFailure::Kind::Unusable, "libcurl refused a transfer option"},
                    CFDI33::EXCHANGE_ERROR,
                    "libcurl refused a transfer option",
                    1}),
    [](const auto& test) { return std::string(test.param.name); });

// What the call can refuse by itself is refused before anything is posted;
// the address, even before the body is composed.
TEST(ExchangeTest, ACallRefusedLocallySendsNothing) {
    struct Case {
        const char* name;
        bool with_result;
        const char* service_url;
        const char* proxy_host;
        std::optional<CFDI33::Internal::rest_service_exception> reject_with;
        CFDI33::StatusCode code;
        const char* message;
        int build_calls;
    };
    const Case cases[] = {
        {"no result to fill", false, "", "", std::nullopt, CFDI33::INVALID_ARGUMENT, "", 0},
        {"no service address", true, "", "127.0.0.1", std::nullopt, CFDI33::MISSING_SERVICE_URL, "",
         0},
        {"an address without a host", true, "/only/a/path", "",
         CFDI33::Internal::rest_service_exception("Invalid document type",
                                                  CFDI33::INVALID_DOCUMENT_TYPE),
         CFDI33::EXCHANGE_ERROR, "URI must contain a hostname.", 0},
        {"a body the service refuses to compose", true, "http://127.0.0.1:9", "",
         CFDI33::Internal::rest_service_exception("Invalid request body", CFDI33::INVALID_ARGUMENT),
         CFDI33::INVALID_ARGUMENT, "Invalid request body", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransport transport;
        ProbeService service(transport, 6, 0);
        service.reject_with = c.reject_with;
        ProbeResult result;
        APIContext context;
        context.ServiceUrl = c.service_url;
        context.ProxyHost = c.proxy_host;
        EXPECT_THAT(
            service.Execute(context, U("/api/Probe"), "t", c.with_result ? &result : nullptr),
            StatusIs(c.code, c.message));
        EXPECT_EQ(service.build_calls, c.build_calls);
        EXPECT_TRUE(transport.Posts().empty());
        EXPECT_EQ(result.parse_calls, 0);
    }
}

// Every attempt posts to the same address, read once for the call.
TEST(ExchangeTest, EveryAttemptPostsToTheAddressOfTheCall) {
    ScriptedTransport transport({Reply(503), Reply(503), Reply(200)});
    ProbeService service(transport, 6, 0);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = "https://[::1]:8443/base";
    context.ProxyHost = "proxy.example";
    context.ProxyPort = 3128;
    context.ProxyUser = "usuario";
    context.ProxyPassword = "secreto";
    ASSERT_THAT(service.Execute(context, U("/api/Probe"), "t", &result), IsOk());
    ASSERT_EQ(transport.Posts().size(), 3u);
    for (const auto& post : transport.Posts()) {
        EXPECT_EQ(post.url, "https://[::1]:8443/base/api/Probe");
        EXPECT_EQ(post.host, "::1");
        EXPECT_EQ(post.proxy_url, "http://proxy.example:3128/");
        ASSERT_TRUE(post.proxy_credentials.has_value());
        EXPECT_EQ(post.proxy_credentials->user, "usuario");
        EXPECT_EQ(post.proxy_credentials->password, "secreto");
        EXPECT_EQ(post.body, "{\"Token\":\"t\"}");
    }
    EXPECT_EQ(result.parse_calls, 1);
}

class ExchangeOverTransportTest : public ::testing::TestWithParam<TransportUnderTest> {
protected:
    std::unique_ptr<CFDI33::Transport::HttpTransport> transport_ = GetParam().make({});
};

TEST_P(ExchangeOverTransportTest, EveryAttemptPostsAFreshIdenticalJsonBody) {
    LoopbackServer server;
    server.Enqueue(Http(503));
    server.Enqueue(Http(200));
    ProbeService service(*transport_, 6, 0);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = server.BaseUrl() + "/";
    ASSERT_THAT(service.Execute(context, U("/api/Probe"), "\xC3\xB1", &result), IsOk());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "//api/Probe") << "the path is appended as it stands";
        EXPECT_THAT(request.Header("content-type"), HasSubstr("application/json"));
        EXPECT_FALSE(request.HasHeader("authorization"));
        EXPECT_EQ(request.body, "{\"Token\":\"\xC3\xB1\"}");
    }
    EXPECT_EQ(service.build_calls, 2);
    ASSERT_TRUE(result.reply.has_value());
    EXPECT_TRUE(result.reply->is_object());
}

// A body this large would have libcurl ask for "100-continue" and wait for it.
TEST_P(ExchangeOverTransportTest, LargeBodyIsSentAtOnce) {
    LoopbackServer server;
    server.SetDefault(Http(200));
    ProbeService service(*transport_, 1, 0);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = server.BaseUrl();
    const std::string token(2 * 1024 * 1024, 'x');
    ASSERT_THAT(service.Execute(context, U("/api/Probe"), token.c_str(), &result), StatusIs(0, ""));
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.Requests()[0];
    EXPECT_FALSE(request.HasHeader("expect"));
    EXPECT_EQ(request.Header("content-type"), "application/json");
    EXPECT_EQ(request.body, "{\"Token\":\"" + token + "\"}");
}

// sleep_for never returns early, so the elapsed time bounds the pauses from
// below: three transient attempts make three pauses, the last one included.
TEST(ExchangeTest, PausesAfterEveryTransientAttempt) {
    ScriptedTransport transport({Reply(503), Reply(503), Reply(503)});
    ProbeService service(transport, 3, 200);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = "http://127.0.0.1:9";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(service.Execute(context, U("/api/Probe"), "t", &result),
                StatusIs(CFDI33::TRANSIENT_HTTP_ERROR, "503 Http Service Unavailable"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    EXPECT_EQ(transport.Posts().size(), 3u);
}

TEST_P(ExchangeOverTransportTest, UnreachableServiceIsTransient) {
    uint16_t closed_port = 0;
    {
        LoopbackServer server;
        closed_port = server.Port();
    }
    ProbeService service(*transport_, 2, 0);
    ProbeResult result;
    APIContext context;
    context.ServiceUrl = "http://127.0.0.1:" + std::to_string(closed_port);
    EXPECT_THAT(service.Execute(context, U("/api/Probe"), "t", &result),
                StatusIs(CFDI33::TRANSIENT_HTTP_ERROR, Not(IsEmpty())));
    EXPECT_EQ(service.build_calls, 2);
    EXPECT_EQ(result.parse_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, ExchangeOverTransportTest,
                         ::testing::ValuesIn(BuiltInTransports()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
