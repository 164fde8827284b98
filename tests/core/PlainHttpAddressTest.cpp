#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/PlainHttpAddress.h"

#include <cpprest/asyncrt_utils.h>
#include <cpprest/base_uri.h>

#include <optional>
#include <ostream>

namespace {

using CFDI33::Internal::ReadPlainHttpAddress;
using utility::conversions::to_utf8string;

struct AddressCase {
    const char* scenario;
    const utility::char_t* address;
    bool taken;  // by the plain reader; otherwise left to the URI library
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.scenario; }

class PlainHttpAddressTest : public ::testing::TestWithParam<AddressCase> {};

// What the reader takes reads as the URI library reads it: the same text, in
// lower case where the library lowers it, and the same host.
TEST_P(PlainHttpAddressTest, TakesPlainAddressesAsTheUriLibraryReadsThem) {
    const std::optional<CFDI33::Internal::PlainHttpAddress> plain =
        ReadPlainHttpAddress(GetParam().address);
    ASSERT_EQ(plain.has_value(), GetParam().taken);
    if (!plain) return;
    const web::uri uri(GetParam().address);
    EXPECT_EQ(plain->url, to_utf8string(uri.to_string()));
    EXPECT_EQ(plain->host, to_utf8string(uri.host()));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PlainHttpAddressTest,
    ::testing::Values(
        AddressCase{"LoopbackWithPort", U("http://127.0.0.1:47065/api/Stamping"), true},
        AddressCase{"UpperCaseSchemeAndHost", U("HTTPS://Servicio.Example.MX/api/Stamping"), true},
        AddressCase{"NoPath", U("http://servicio.example.mx"), true},
        AddressCase{"HighestPort", U("http://h:65535/a-b_c.d~e//f"), true},
        AddressCase{"NoScheme", U("servicio.example.mx/api/Stamping"), false},
        AddressCase{"OtherScheme", U("ftp://h/x"), false},
        AddressCase{"EmptyHost", U("http:///api/Stamping"), false},
        AddressCase{"UserName", U("http://user:secret@h/x"), false},
        AddressCase{"Brackets", U("http://[::1]:8080/x"), false},
        AddressCase{"PortWithLeadingZero", U("http://h:080/x"), false},
        AddressCase{"PortZero", U("http://h:0/x"), false},
        AddressCase{"PortWithoutDigits", U("http://h:/x"), false},
        AddressCase{"PortTooHigh", U("http://h:65536/x"), false},
        AddressCase{"PercentEscape", U("http://h/a%20b"), false},
        AddressCase{"Query", U("http://h/x?a=1"), false},
        AddressCase{"Fragment", U("http://h/x#f"), false},
        AddressCase{"Space", U("http://h/a b"), false}));

}  // namespace
