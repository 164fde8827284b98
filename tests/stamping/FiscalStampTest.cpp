/*
 * Checks how the XML of a fiscal stamp becomes the members of FiscalStamp, once through a whole
 * service call against a loopback server and otherwise by calling ReadFiscalStamp directly. The
 * direct calls go through a small wrapper that turns the service exception into a status, so both
 * routes are judged with the same matchers. The parameterised cases at the end cover documents
 * that must be rejected with the caller's stamp left as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/RestServiceException.h"
#include "stamping/ReplyDocumentReaders.h"

#include "tests/stamping/StampServiceCall.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StatusMatchers.h"

#include <ostream>
#include <regex>

namespace {

using namespace cfdi33::testing;
using CFDI33::Platform::HostEncoding;
using ::testing::StartsWith;

// Fixes the target encoding, so the direct calls do not depend on the locale of the machine.
const HostEncoding kUtf8 = HostEncoding::Named("UTF-8");

// GoogleTest's regular expressions on Windows know no bracket expressions.
MATCHER_P(MatchesStdRegex, pattern, "matches " + std::string(pattern)) {
    // regex_match requires the whole text to match, so extra words before or after the pattern
    // fail.
    return std::regex_match(arg, std::regex(pattern));
}

// Catches only rest_service_exception; an exception of another type passes through and fails the
// test.
CFDI33::StatusCodeInfo ReadStamp(const std::string& document, CFDI33::FiscalStamp& stamp) {
    try {
        CFDI33::Impl::ReadFiscalStamp(document, stamp, kUtf8);
        return {CFDI33::OK, ""};
    } catch (const CFDI33::Internal::rest_service_exception& error) {
        return {error.code, error.what()};
    }
}

TEST(FiscalStampTest, RealStampFillsEveryMemberThroughTheService) {
    const std::string document = ReadFile(FixturePath("cfdi/tfd11-standalone.xml"));
    // Built with the JSON library rather than as a literal, so that the quotes inside the XML are
    // escaped properly.
    web::json::value element = web::json::value::object();
    element[U("ResponseType")] = web::json::value::string(U("TFD_1_1"));
    element[U("ResponseValue")] =
        web::json::value::string(utility::conversions::to_string_t(document));
    web::json::value reply = web::json::value::object();
    reply[U("ResultType")] = web::json::value::string(U("SUCCESS"));
    reply[U("ResponseList")] = web::json::value::array({element});

    LoopbackServer server;
    server.Enqueue(JsonReply(utility::conversions::to_utf8string(reply.serialize())));
    CFDI33::StampingRequestResult result;
    ASSERT_THAT(CallStampService(server, ValidStampingRequest(), result), IsOk());

    const CFDI33::FiscalStamp& stamp = result.Stamp;
    EXPECT_EQ(stamp.Version, "1.1");
    EXPECT_EQ(stamp.UUID, "6F35D3B5-3651-5370-BC2C-14CDBE384CD7");
    EXPECT_EQ(stamp.FechaTimbrado, "2025-02-19T08:37:30");
    EXPECT_EQ(stamp.RfcProvCertif, "CVD110412TF6");
    EXPECT_THAT(stamp.SelloCFD, StartsWith("CcujSbJvKzVmf7jQ6t0Sp2Oi5LyOPS/PS60pg6VGG9nw"));
    EXPECT_EQ(stamp.NoCertificadoSAT, "30001000000500003456");
    EXPECT_THAT(stamp.SelloSAT, StartsWith("J2cEYYzNx7DNbUXN/uPHwWuZUfIspLnt1k1KSpZ6kbwg"));
    EXPECT_EQ(stamp.Leyenda, "");
    // A TFD_1_1 element is unpacked into Stamp and does not appear in the list as well.
    EXPECT_TRUE(result.ResponseList.empty());
}

TEST(FiscalStampTest, LeyendaAndHostEncoding) {
    CFDI33::FiscalStamp stamp;
    // Old content in a member the document does not mention, to show that a successful read clears
    // it.
    stamp.SelloSAT = "stale";
    const std::string document =
        R"(<tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" )"
        "Version=\"1.1\" UUID=\"A\" Leyenda=\"Peque\xC3\xB1o contribuyente\"/>";
    ASSERT_THAT(ReadStamp(document, stamp), IsOk());
    EXPECT_EQ(stamp.Leyenda, "Peque\xC3\xB1o contribuyente");
    EXPECT_EQ(stamp.SelloSAT, "") << "a missing attribute empties its member";

    // Same document, other target: the bytes C3 B1 become the single byte F1.
    CFDI33::Impl::ReadFiscalStamp(document, stamp, HostEncoding::Named("ISO-8859-1"));
    EXPECT_EQ(stamp.Leyenda, "Peque\xF1o contribuyente");
}

struct UnreadableStampCase {
    const char* scenario;
    std::string document;
    ::testing::Matcher<const std::string&> message;
};

// Without this GoogleTest would print the raw bytes of the struct. It is found through the
// argument's type, so it must stay in the same namespace as the struct.
void PrintTo(const UnreadableStampCase& c, std::ostream* out) { *out << c.scenario; }

class UnreadableStampTest : public ::testing::TestWithParam<UnreadableStampCase> {};

TEST_P(UnreadableStampTest, EndsWithCode7AndLeavesTheStamp) {
    CFDI33::FiscalStamp stamp;
    // A value of the caller's that a failed read must not touch, in contrast to a successful read,
    // which overwrites all members.
    stamp.UUID = "host";
    EXPECT_THAT(ReadStamp(GetParam().document, stamp),
                StatusIs(CFDI33::STAMP_XML_ERROR, GetParam().message));
    EXPECT_EQ(stamp.UUID, "host");
}

// Used for input that parses as XML but has no stamp at its root; text that does not parse gets
// the other message, with an error number.
const char* const kNotFound = "Fail parsing TFD XML Document - tfd element not found";

// The element is looked up by its literal prefix: a different prefix bound to the same namespace
// is refused, and so is a stamp nested deeper in an invoice. Scenario names become part of the
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableStampTest,
    ::testing::Values(
        UnreadableStampCase{"Unprefixed", R"(<TimbreFiscalDigital UUID="A"/>)", kNotFound},
        UnreadableStampCase{
            "OtherPrefix",
            R"(<t:TimbreFiscalDigital xmlns:t="http://www.sat.gob.mx/TimbreFiscalDigital" UUID="A"/>)",
            kNotFound},
        UnreadableStampCase{"NestedInAWholeInvoice",
                            ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml")),
                            kNotFound},
        UnreadableStampCase{"NotXml", "abc",
                            MatchesStdRegex("Fail parsing TFD XML document - Error: [1-9][0-9]*")},
        UnreadableStampCase{"Empty", "", "Fail parsing TFD XML document - Error: 16"}),
    [](const auto& test) { return std::string(test.param.scenario); });

}  // namespace
