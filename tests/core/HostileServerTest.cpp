// Servers that misbehave on purpose: replies that never end or are far too
// large, redirects, certificates that must not be accepted. Each ends with
// its status, and the memory of the process stays bounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/FloodingServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/exchange/BuiltInTransports.h"
#include "tests/support/exchange/EmptyBodyService.h"

#include <string>
#include <tuple>

namespace {

using CFDI33::APIContext;
using CFDI33::StatusCodeInfo;
using cfdi33::testing::BuiltInTransports;
using cfdi33::testing::CertificateShape;
using cfdi33::testing::Flood;
using cfdi33::testing::FloodingServer;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::PeakResidentMiB;
using cfdi33::testing::ScopedEnvironment;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::StatusIs;
using cfdi33::testing::TransportUnderTest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Well above what the test process needs for itself (about 20 MiB) plus one
// reply at the transport's 32 MiB ceiling, and far below what an unbounded
// reply reaches in the same time. AddressSanitizer keeps freed memory for a
// while: the buffer cpprestsdk's client doubles up to the ceiling stays there
// whole, about 270 MiB in all.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kPeakMemoryBoundMiB = 512.0;
#else
constexpr double kPeakMemoryBoundMiB = 256.0;
#endif

// Six attempts, as the entry points make: a refusal must not be retried.
StatusCodeInfo Call(const TransportUnderTest& transport, const std::string& base_url) {
    return cfdi33::testing::CallEmptyBodyService(*transport.make({}), base_url, 6);
}

struct FloodCase {
    const char* name;
    Flood flood;
    int32_t code;
    ::testing::Matcher<const std::string&> message;
    bool needs_header_bound;
};

void PrintTo(const FloodCase& row, std::ostream* out) { *out << row.name; }

class FloodTest : public ::testing::TestWithParam<std::tuple<TransportUnderTest, FloodCase>> {};

TEST_P(FloodTest, EndsWithItsStatusInBoundedMemory) {
    const auto& [transport, row] = GetParam();
    if (row.needs_header_bound && !transport.bounds_headers) {
        GTEST_SKIP() << "this transport reads headers without a bound";
    }
    FloodingServer server(row.flood);
    EXPECT_THAT(Call(transport, server.BaseUrl()), StatusIs(row.code, row.message));
    EXPECT_EQ(server.RequestCount(), 1u) << "a reply past a limit is not retried";
    RecordProperty("peak_resident_mib", std::to_string(PeakResidentMiB()));
    EXPECT_LT(PeakResidentMiB(), kPeakMemoryBoundMiB);
}

const std::string kJsonHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
const std::string kKilobyteOfJson = "[" + std::string(1022, ' ') + "]";
const std::string kHeaderLine = "X-Filler: " + std::string(1012, 'h') + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FloodTest,
    ::testing::Combine(
        ::testing::ValuesIn(BuiltInTransports()),
        ::testing::Values(
            FloodCase{"EndlessBody",
                      {kJsonHead + "Connection: close\r\n\r\n", kKilobyteOfJson},
                      1,
                      HasSubstr("Reply body larger than"),
                      false},
            FloodCase{"EndlessChunkedBody",
                      {kJsonHead + "Transfer-Encoding: chunked\r\n\r\n",
                       "3FE\r\n" + kKilobyteOfJson.substr(0, 1022) + "\r\n"},
                      1,
                      HasSubstr("Reply body larger than"),
                      false},
            FloodCase{
                "TwoGigabyteBody",
                {kJsonHead + "Content-Length: 2147483648\r\n\r\n", kKilobyteOfJson, 2147483648u},
                1,
                HasSubstr("Reply body larger than"),
                false},
            FloodCase{"EndlessHeaders",
                      {kJsonHead, kHeaderLine},
                      1,
                      HasSubstr("Reply headers larger than"),
                      true},
            FloodCase{"OneEndlessHeaderLine",
                      {kJsonHead + "X-Endless: ", std::string(1024, 'h')},
                      1,
                      HasSubstr("Reply header line larger than"),
                      true},
            // A body that is not read cannot reach a limit.
            FloodCase{"EndlessBodyOfAnError",
                      {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\n"
                       "Connection: close\r\n\r\n",
                       kKilobyteOfJson},
                      14,
                      "Http Error code 500",
                      false},
            FloodCase{"EndlessBodyThatIsNotJson",
                      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n",
                       kKilobyteOfJson},
                      6,
                      "",
                      false})),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

class RedirectTest : public ::testing::TestWithParam<std::tuple<TransportUnderTest, int>> {};

TEST_P(RedirectTest, IsNotFollowed) {
    const auto& [transport, status] = GetParam();
    LoopbackServer elsewhere;
    ScriptedReply taken;
    taken.body = "{}";
    elsewhere.SetDefault(taken);
    LoopbackServer service;
    ScriptedReply redirect;
    redirect.status = status;
    redirect.extra_headers = {{"Location", elsewhere.BaseUrl() + "/api/Stamping"}};
    service.SetDefault(redirect);

    EXPECT_THAT(Call(transport, service.BaseUrl()),
                StatusIs(14, "Http Error code " + std::to_string(status)));
    EXPECT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RedirectTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltInTransports()),
                                            ::testing::Values(301, 302, 303, 307, 308)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::to_string(std::get<1>(test.param));
                         });

struct CertificateCase {
    const char* name;
    CertificateShape shape;
    bool trusted;          // the trust store holds the server's own certificate
    bool by_name = false;  // the client asks for "localhost", not 127.0.0.1
};

void PrintTo(const CertificateCase& row, std::ostream* out) { *out << row.name; }

class RefusedCertificateTest
    : public ::testing::TestWithParam<std::tuple<TransportUnderTest, CertificateCase>> {};

TEST_P(RefusedCertificateTest, SendsNothing) {
    const auto& [transport, row] = GetParam();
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
    EXPECT_THAT(Call(transport, url), StatusIs(13, Not(IsEmpty())));
    EXPECT_EQ(server.RequestCount(), 0u);
}

CertificateShape Shape(std::string common_name, std::string subject_alt_name, long not_before,
                       long not_after) {
    return {std::move(common_name), std::move(subject_alt_name), not_before, not_after};
}

constexpr long kDay = 24L * 60 * 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCertificateTest,
    ::testing::Combine(
        ::testing::ValuesIn(BuiltInTransports()),
        ::testing::Values(
            // The name the client asked for is only in the common name.
            CertificateCase{"SanNamesAnotherHost",
                            Shape("localhost", "DNS:stamping.example", -kDay, kDay), true, true},
            CertificateCase{"OnlyTheCommonNameNamesTheHost",
                            Shape("localhost", "IP:127.0.0.2", -kDay, kDay), true, true},
            CertificateCase{"NoSubjectAltNameAtAll", Shape("localhost", "", -kDay, kDay), true,
                            true},
            CertificateCase{"SanNamesAnotherHostThanTheAddress",
                            Shape("127.0.0.1", "DNS:stamping.example", -kDay, kDay), true},
            CertificateCase{"SanNamesAnotherAddress",
                            Shape("127.0.0.1", "IP:127.0.0.2", -kDay, kDay), true},
            CertificateCase{"Expired", Shape("127.0.0.1", "IP:127.0.0.1", -2 * kDay, -kDay), true},
            CertificateCase{"NotYetValid", Shape("127.0.0.1", "IP:127.0.0.1", kDay, 2 * kDay),
                            true},
            CertificateCase{"SelfSignedAndUntrusted",
                            Shape("127.0.0.1", "IP:127.0.0.1", -kDay, kDay), false})),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

}  // namespace

namespace {

// The counterpart of the refusals above: the same server is accepted once its
// certificate names the host in a subject alternative name.
class AcceptedCertificateTest : public ::testing::TestWithParam<TransportUnderTest> {};

TEST_P(AcceptedCertificateTest, NamesTheHostInItsSubjectAlternativeName) {
    LoopbackServer::Options options;
    options.tls = true;
    options.certificate = Shape("stamping.example", "DNS:localhost", -kDay, kDay);
    LoopbackServer server(options);
    ScriptedReply ok;
    ok.body = "{}";
    server.SetDefault(ok);
    const ScopedEnvironment trust("SSL_CERT_FILE", server.CertificateFile());

    EXPECT_THAT(Call(GetParam(), "https://localhost:" + std::to_string(server.Port())),
                StatusIs(0, ""));
    EXPECT_EQ(server.RequestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Transports, AcceptedCertificateTest,
                         ::testing::ValuesIn(BuiltInTransports()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
