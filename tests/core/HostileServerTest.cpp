// Servers that misbehave on purpose: replies that never end or are far too
// large, redirects, certificates that must not be accepted. Each ends with
// its status, and the memory of the process stays bounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/RestServiceBase.h"

#include "FloodingServer.h"
#include "LoopbackServer.h"
#include "PeakMemory.h"
#include "ScopedEnvironment.h"
#include "StatusMatchers.h"

#include <string>

namespace {

using CFDI33::APIContext;
using CFDI33::StatusCodeInfo;
using cfdi33::testing::CertificateShape;
using cfdi33::testing::Flood;
using cfdi33::testing::FloodingServer;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::PeakResidentMiB;
using cfdi33::testing::ScopedEnvironment;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::StatusIs;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Well above what the test process needs for itself (about 20 MiB) plus one
// reply at the transport's 32 MiB ceiling (about five times that under
// AddressSanitizer, which keeps freed memory for a while), and far below what
// an unbounded reply reaches in the same time.
constexpr double kPeakMemoryBoundMiB = 256.0;

class AnyReplyService : public CFDI33::Impl::RestServiceBase {
public:
    AnyReplyService() : RestServiceBase(6, 0) {}

protected:
    utility::string_t BuildRequestBody(const void*,
                                       const CFDI33::Platform::HostEncoding&) override {
        return U("{}");
    }
    void ParseResult(const web::json::value&, void*,
                     const CFDI33::Platform::HostEncoding&) override {}
};

StatusCodeInfo Call(const std::string& base_url) {
    APIContext context;
    context.ServiceUrl = base_url;
    AnyReplyService service;
    int result = 0;
    return service.Execute(context, "/api/Stamping", nullptr, &result);
}

struct FloodCase {
    const char* name;
    Flood flood;
    int32_t code;
    ::testing::Matcher<const std::string&> message;
    bool cpprest_can_bound;
};

void PrintTo(const FloodCase& row, std::ostream* out) { *out << row.name; }

class FloodTest : public ::testing::TestWithParam<FloodCase> {};

TEST_P(FloodTest, EndsWithItsStatusInBoundedMemory) {
    const FloodCase& row = GetParam();
#if defined(CFDI33_TESTS_ON_CPPREST_TRANSPORT)
    if (!row.cpprest_can_bound) GTEST_SKIP() << "cpprestsdk's client reads headers without a bound";
#endif
    FloodingServer server(row.flood);
    EXPECT_THAT(Call(server.BaseUrl()), StatusIs(row.code, row.message));
    EXPECT_EQ(server.RequestCount(), 1u) << "a reply past a limit is not retried";
    RecordProperty("peak_resident_mib", std::to_string(PeakResidentMiB()));
    EXPECT_LT(PeakResidentMiB(), kPeakMemoryBoundMiB);
}

const std::string kJsonHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
const std::string kKilobyteOfJson = "[" + std::string(1022, ' ') + "]";
const std::string kHeaderLine = "X-Filler: " + std::string(1012, 'h') + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FloodTest,
    ::testing::Values(
        FloodCase{"EndlessBody",
                  {kJsonHead + "Connection: close\r\n\r\n", kKilobyteOfJson},
                  1,
                  HasSubstr("Reply body larger than"),
                  true},
        FloodCase{"EndlessChunkedBody",
                  {kJsonHead + "Transfer-Encoding: chunked\r\n\r\n",
                   "3FE\r\n" + kKilobyteOfJson.substr(0, 1022) + "\r\n"},
                  1,
                  HasSubstr("Reply body larger than"),
                  true},
        FloodCase{"TwoGigabyteBody",
                  {kJsonHead + "Content-Length: 2147483648\r\n\r\n", kKilobyteOfJson, 2147483648u},
                  1,
                  HasSubstr("Reply body larger than"),
                  true},
        FloodCase{"EndlessHeaders",
                  {kJsonHead, kHeaderLine},
                  1,
                  HasSubstr("Reply headers larger than"),
                  false},
        FloodCase{"OneEndlessHeaderLine",
                  {kJsonHead + "X-Endless: ", std::string(1024, 'h')},
                  1,
                  HasSubstr("Reply header line larger than"),
                  false},
        // A body that is not read cannot reach a limit.
        FloodCase{"EndlessBodyOfAnError",
                  {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\n"
                   "Connection: close\r\n\r\n",
                   kKilobyteOfJson},
                  14,
                  "Http Error code 500",
                  true},
        FloodCase{"EndlessBodyThatIsNotJson",
                  {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n",
                   kKilobyteOfJson},
                  6,
                  "",
                  true}),
    [](const auto& test) { return std::string(test.param.name); });

class RedirectTest : public ::testing::TestWithParam<int> {};

TEST_P(RedirectTest, IsNotFollowed) {
    LoopbackServer elsewhere;
    ScriptedReply taken;
    taken.body = "{}";
    elsewhere.SetDefault(taken);
    LoopbackServer service;
    ScriptedReply redirect;
    redirect.status = GetParam();
    redirect.extra_headers = {{"Location", elsewhere.BaseUrl() + "/api/Stamping"}};
    service.SetDefault(redirect);

    EXPECT_THAT(Call(service.BaseUrl()),
                StatusIs(14, "Http Error code " + std::to_string(GetParam())));
    EXPECT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RedirectTest, ::testing::Values(301, 302, 303, 307, 308));

struct CertificateCase {
    const char* name;
    CertificateShape shape;
    bool trusted;          // the trust store holds the server's own certificate
    bool by_name = false;  // the client asks for "localhost", not 127.0.0.1
};

void PrintTo(const CertificateCase& row, std::ostream* out) { *out << row.name; }

class RefusedCertificateTest : public ::testing::TestWithParam<CertificateCase> {};

TEST_P(RefusedCertificateTest, SendsNothing) {
    const CertificateCase& row = GetParam();
    LoopbackServer::Options options;
    options.tls = true;
    options.certificate = row.shape;
    LoopbackServer server(options);
    ScriptedReply ok;
    ok.body = "{}";
    server.SetDefault(ok);
    LoopbackServer other(LoopbackServer::Options{true, {}});
    const std::string trusted_file =
        row.trusted ? server.CertificateFile() : other.CertificateFile();
    const ScopedEnvironment trust("SSL_CERT_FILE", trusted_file);

    const std::string url =
        row.by_name ? "https://localhost:" + std::to_string(server.Port()) : server.BaseUrl();
    EXPECT_THAT(Call(url), StatusIs(13, Not(IsEmpty())));
    EXPECT_EQ(server.RequestCount(), 0u);
}

CertificateShape Shape(std::string common_name, std::string subject_alt_name, long not_before,
                       long not_after) {
    return {std::move(common_name), std::move(subject_alt_name), not_before, not_after};
}

constexpr long kDay = 24L * 60 * 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCertificateTest,
    ::testing::Values(
        // The name the client asked for is only in the common name.
        CertificateCase{"SanNamesAnotherHost",
                        Shape("localhost", "DNS:stamping.example", -kDay, kDay), true, true},
        CertificateCase{"OnlyTheCommonNameNamesTheHost",
                        Shape("localhost", "IP:127.0.0.2", -kDay, kDay), true, true},
        CertificateCase{"NoSubjectAltNameAtAll", Shape("localhost", "", -kDay, kDay), true, true},
        CertificateCase{"SanNamesAnotherHostThanTheAddress",
                        Shape("127.0.0.1", "DNS:stamping.example", -kDay, kDay), true},
        CertificateCase{"SanNamesAnotherAddress", Shape("127.0.0.1", "IP:127.0.0.2", -kDay, kDay),
                        true},
        CertificateCase{"Expired", Shape("127.0.0.1", "IP:127.0.0.1", -2 * kDay, -kDay), true},
        CertificateCase{"NotYetValid", Shape("127.0.0.1", "IP:127.0.0.1", kDay, 2 * kDay), true},
        CertificateCase{"SelfSignedAndUntrusted", Shape("127.0.0.1", "IP:127.0.0.1", -kDay, kDay),
                        false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

namespace {

// The counterpart of the refusals above: the same server is accepted once its
// certificate names the host in a subject alternative name.
TEST(AcceptedCertificateTest, NamesTheHostInItsSubjectAlternativeName) {
    LoopbackServer::Options options;
    options.tls = true;
    options.certificate = Shape("stamping.example", "DNS:localhost", -kDay, kDay);
    LoopbackServer server(options);
    ScriptedReply ok;
    ok.body = "{}";
    server.SetDefault(ok);
    const ScopedEnvironment trust("SSL_CERT_FILE", server.CertificateFile());

    EXPECT_THAT(Call("https://localhost:" + std::to_string(server.Port())), StatusIs(0, ""));
    EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
