#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordingProxy.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/WineDetection.h"
#include "tests/support/exchange/BuiltInTransports.h"
#include "tests/support/exchange/EmptyBodyService.h"

#include <string>

namespace {

using CFDI33::APIContext;
using cfdi33::testing::BuiltInTransports;
using cfdi33::testing::EmptyBodyService;
using cfdi33::testing::IsOk;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::RecordingProxy;
using cfdi33::testing::ScopedEnvironment;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::StatusIs;

class ProxyTest : public ::testing::TestWithParam<cfdi33::testing::TransportUnderTest> {
protected:
    ProxyTest() {
        ScriptedReply ok;
        ok.body = "{}";
        server_.SetDefault(ok);
        context_.ServiceUrl = server_.BaseUrl();
    }

    CFDI33::StatusCodeInfo Call() { return EmptyBodyService(*transport_).Call(context_); }

    std::unique_ptr<CFDI33::Transport::HttpTransport> transport_ = GetParam().make({});

    LoopbackServer server_;
    RecordingProxy proxy_;
    APIContext context_;
};

TEST_P(ProxyTest, PortIsAppendedToTheProxyHost) {
    context_.ProxyHost = RecordingProxy::Host();
    context_.ProxyPort = proxy_.Port();
    ASSERT_THAT(Call(), IsOk());
    ASSERT_EQ(proxy_.RequestCount(), 1u);
    EXPECT_EQ(proxy_.Requests()[0].target, server_.BaseUrl() + "/api/Stamping");
    EXPECT_FALSE(proxy_.Requests()[0].HasHeader("proxy-authorization"));
    EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_P(ProxyTest, ProxyHostMayCarryItsOwnPort) {
    for (const int32_t port : {0, -1}) {
        context_.ProxyHost =
            std::string(RecordingProxy::Host()) + ":" + std::to_string(proxy_.Port());
        context_.ProxyPort = port;
        EXPECT_THAT(Call(), IsOk());
    }
    EXPECT_EQ(proxy_.RequestCount(), 2u);
}

TEST_P(ProxyTest, CredentialsGoToTheProxy) {
    context_.ProxyHost = std::string("http://") + RecordingProxy::Host();
    context_.ProxyPort = proxy_.Port();
    context_.ProxyUser = "usuario";
    context_.ProxyPassword = "secreto";
    ASSERT_THAT(Call(), IsOk());
    ASSERT_EQ(proxy_.RequestCount(), 1u);
#ifdef _WIN32
    GTEST_SKIP() << "WinHTTP sends proxy credentials only in answer to a 407 challenge, "
                    "which the recording proxy does not make";
#endif
    // base64("usuario:secreto")
    EXPECT_EQ(proxy_.Requests()[0].Header("proxy-authorization"), "Basic dXN1YXJpbzpzZWNyZXRv");
}

TEST_P(ProxyTest, UserWithoutProxyHostConfiguresNoProxy) {
    context_.ProxyUser = "usuario";
    context_.ProxyPort = proxy_.Port();
    ASSERT_THAT(Call(), IsOk());
    EXPECT_EQ(proxy_.RequestCount(), 0u);
    EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_P(ProxyTest, UserNameWithAColonIsRefused) {
    context_.ProxyHost = "127.0.0.1";
    context_.ProxyPort = proxy_.Port();
    context_.ProxyUser = "dominio:usuario";
    context_.ProxyPassword = "secreto";
    EXPECT_THAT(Call(), StatusIs(1, "Proxy user name must not contain ':'"));
    EXPECT_EQ(proxy_.RequestCount(), 0u);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_P(ProxyTest, ExplicitProxyServesHostsThatNoProxyNames) {
    const ScopedEnvironment no_proxy("no_proxy", "127.0.0.1");
    context_.ProxyHost = RecordingProxy::Host();
    context_.ProxyPort = proxy_.Port();
    ASSERT_THAT(Call(), StatusIs(0, ""));
    EXPECT_EQ(proxy_.RequestCount(), 1u);
}

TEST_P(ProxyTest, EmptyProxyHostLeavesTheEnvironmentsProxy) {
    if (!GetParam().reads_proxy_environment) {
        GTEST_SKIP() << "this transport reads no proxy from the environment";
    }
    const std::string proxy = "http://127.0.0.1:" + std::to_string(proxy_.Port());
    const ScopedEnvironment http_proxy("http_proxy", proxy);
    ASSERT_THAT(Call(), StatusIs(0, ""));
    ASSERT_EQ(proxy_.RequestCount(), 1u);
    EXPECT_EQ(proxy_.Requests()[0].target, server_.BaseUrl() + "/api/Stamping");
}

TEST_P(ProxyTest, MalformedProxyAddressIsAnExchangeError) {
    context_.ProxyHost = "127.0.0.1 proxy";
    EXPECT_THAT(Call(), StatusIs(CFDI33::EXCHANGE_ERROR));
    EXPECT_EQ(server_.RequestCount(), 0u);
}

// A proxy that demands Basic credentials gets them, in answer to its 407 where
// the client does not send them unasked (WinHTTP); the origin is reached once.
TEST_P(ProxyTest, CredentialsAnswerAProxyChallenge) {
    if (cfdi33::testing::RunningUnderWine()) {
        // Seen with WINEDEBUG=+winhttp: after the 407, cpprestsdk calls
        // WinHttpQueryAuthSchemes, WinHttpSetCredentials and WinHttpSendRequest
        // again, but wine sends that request without Proxy-Authorization; on the
        // second 407 wine resends by itself with the header, cannot resend the
        // body given through WinHttpWriteData, and fails the request (12019).
        GTEST_SKIP() << "wine's WinHTTP does not send WinHttpSetCredentials' credentials "
                        "with the next WinHttpSendRequest (ends in 12019)";
    }
    // base64("usuario:secreto")
    const RecordingProxy demanding("Basic dXN1YXJpbzpzZWNyZXRv");
    context_.ProxyHost = RecordingProxy::Host();
    context_.ProxyPort = demanding.Port();
    context_.ProxyUser = "usuario";
    context_.ProxyPassword = "secreto";
    EXPECT_THAT(Call(), IsOk());
    EXPECT_EQ(server_.RequestCount(), 1u);
    ASSERT_GE(demanding.RequestCount(), 1u);
    EXPECT_EQ(demanding.Requests().back().Header("proxy-authorization"),
              "Basic dXN1YXJpbzpzZWNyZXRv");
}

INSTANTIATE_TEST_SUITE_P(Transports, ProxyTest, ::testing::ValuesIn(BuiltInTransports()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
