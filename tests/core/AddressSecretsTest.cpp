// A "user:password@" part of an address, and the proxy password, never reach a
// status message, whatever the error that quotes the address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/exchange/BuiltInTransports.h"
#include "tests/support/exchange/EmptyBodyService.h"

#include <string>
#include <tuple>

namespace {

using CFDI33::APIContext;
using cfdi33::testing::BuiltInTransports;
using cfdi33::testing::EmptyBodyService;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::StatusIs;
using cfdi33::testing::TransportUnderTest;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

uint16_t ClosedPort() {
    LoopbackServer server;
    return server.Port();
}

struct SecretCase {
    const char* name;
    std::string service_url;
    std::string proxy_host;
    std::string proxy_password;
    int32_t code;
};

void PrintTo(const SecretCase& row, std::ostream* out) { *out << row.name; }

class AddressSecretsTest
    : public ::testing::TestWithParam<std::tuple<TransportUnderTest, SecretCase>> {};

TEST_P(AddressSecretsTest, StayOutOfTheMessage) {
    const auto& [transport_under_test, row] = GetParam();
    APIContext context;
    context.ServiceUrl = row.service_url;
    context.ProxyHost = row.proxy_host;
    if (!row.proxy_password.empty()) {
        context.ProxyUser = "usuario";
        context.ProxyPassword = row.proxy_password;
    }
    const auto transport = transport_under_test.make({});
    EXPECT_THAT(EmptyBodyService(*transport).Call(context),
                StatusIs(row.code, AllOf(Not(HasSubstr("s3cr3t")), Not(HasSubstr("usuario")))));
}

const std::string kClosed = "127.0.0.1:" + std::to_string(ClosedPort());

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressSecretsTest,
    ::testing::Combine(
        ::testing::ValuesIn(BuiltInTransports()),
        ::testing::Values(
            SecretCase{"MalformedServiceUrl", "http://usuario:s3cr3t@127.0.0.1 /x", "", "", 1},
            SecretCase{"MalformedServiceUrlWithSlashInPassword",
                       "http://usuario:s3/cr3t@127.0.0.1 /x", "", "", 1},
            SecretCase{"UnreachableServiceUrl", "http://usuario:s3cr3t@" + kClosed, "", "", 13},
            SecretCase{"ServiceUrlOfAnotherScheme", "ftp://usuario:s3cr3t@" + kClosed, "", "", 1},
            SecretCase{"MalformedProxyHost", "http://" + kClosed, "usuario:s3cr3t@127.0.0.1 x", "",
                       1},
            SecretCase{"UnreachableProxyWithUserInfo", "http://" + kClosed,
                       "http://usuario:s3cr3t@" + kClosed, "", 13},
            SecretCase{"UnreachableProxyWithPassword", "http://" + kClosed, kClosed, "s3cr3t",
                       13})),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

}  // namespace
