#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/RestServiceBase.h"

#include "LoopbackServer.h"
#include "StatusMatchers.h"

#include <cstdlib>

namespace {

using cfdi33::testing::IsOk;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::StatusIs;
using ::testing::IsEmpty;
using ::testing::Not;

class EmptyBodyService : public CFDI33::Impl::RestServiceBase {
public:
    EmptyBodyService() : RestServiceBase(1, 0) {}

protected:
    utility::string_t BuildRequestBody(const void*,
                                       const CFDI33::Platform::HostEncoding&) override {
        return U("{}");
    }
    void ParseResult(const web::json::value&, void*,
                     const CFDI33::Platform::HostEncoding&) override {}
};

CFDI33::StatusCodeInfo CallOverTls(const LoopbackServer& server) {
    CFDI33::APIContext context;
    context.ServiceUrl = server.BaseUrl();
    EmptyBodyService service;
    int result = 0;
    return service.Execute(context, U("/api/Stamping"), nullptr, &result);
}

// Each test runs in a process of its own, so the trust setting stays local.
TEST(TlsTest, UntrustedCertificateIsRefused) {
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

TEST(TlsTest, CertificateTrustedThroughSslCertFileIsAccepted) {
#ifdef _WIN32
    GTEST_SKIP() << "trust on Windows is the system certificate store, not SSL_CERT_FILE";
#else
    LoopbackServer server(LoopbackServer::Options{true, {}});
    ScriptedReply ok;
    ok.body = "{}";
    server.SetDefault(ok);
    ASSERT_EQ(::setenv("SSL_CERT_FILE", server.CertificateFile().c_str(), 1), 0);
    EXPECT_THAT(CallOverTls(server), IsOk());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/api/Stamping");
#endif
}

}  // namespace
