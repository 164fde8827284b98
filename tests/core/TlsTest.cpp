/*
 * Makes one service call over TLS through each built-in transport against a loopback server with a
 * certificate of its own. Both tests script the same good reply, so trust alone decides the
 * outcome. Without SSL_CERT_FILE the call must fail with no request recorded; with the variable
 * naming the server's certificate file, it must succeed and reach the stamping path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/exchange/BuiltInTransports.h"
#include "tests/support/exchange/EmptyBodyService.h"

#include <cstdlib>

namespace {

using cfdi33::testing::BuiltInTransports;
using cfdi33::testing::CallEmptyBodyService;
using cfdi33::testing::IsOk;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::StatusIs;
using ::testing::IsEmpty;
using ::testing::Not;

class TlsTest : public ::testing::TestWithParam<cfdi33::testing::TransportUnderTest> {
protected:
    CFDI33::StatusCodeInfo CallOverTls(const LoopbackServer& server) {
        // The transport is a temporary that lives until the end of this statement, which covers
        // the whole call.
        return CallEmptyBodyService(*GetParam().make({}), server.BaseUrl());
    }
};

// Each test runs in a process of its own, so the trust setting stays local.
TEST_P(TlsTest, UntrustedCertificateIsRefused) {
    LoopbackServer server(LoopbackServer::Options{true, {}});
    ScriptedReply ok;
    ok.body = "{}";
    server.SetDefault(ok);
#ifndef _WIN32
    ::unsetenv("SSL_CERT_FILE");
#endif
    EXPECT_THAT(CallOverTls(server), StatusIs(CFDI33::TRANSIENT_HTTP_ERROR, Not(IsEmpty())));
    EXPECT_EQ(server.RequestCount(), 0u) << "nothing is sent before the server is trusted";
}

TEST_P(TlsTest, CertificateTrustedThroughSslCertFileIsAccepted) {
#ifdef _WIN32
    GTEST_SKIP() << "trust on Windows is the system certificate store, not SSL_CERT_FILE";
#else
    LoopbackServer server(LoopbackServer::Options{true, {}});
    ScriptedReply ok;
    ok.body = "{}";
    server.SetDefault(ok);
    // Set before CallOverTls makes the transport, so the transport starts with the variable in
    // place.
    ASSERT_EQ(::setenv("SSL_CERT_FILE", server.CertificateFile().c_str(), 1), 0);
    EXPECT_THAT(CallOverTls(server), IsOk());
    // Fatal on a mismatch, because the next line indexes the first request.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/api/Stamping");
#endif
}

INSTANTIATE_TEST_SUITE_P(Transports, TlsTest, ::testing::ValuesIn(BuiltInTransports()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
