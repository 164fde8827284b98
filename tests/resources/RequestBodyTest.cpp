#include "tests/resources/InformationHarness.h"

#include "tests/support/StatusMatchers.h"
#include "tests/support/ThreadLocale.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::HasSubstr;

// Any reply that ends the call cleanly without touching the tail.
const char* const kFailReply = R"({"ResultType":"FAIL"})";

// The values repeat those set in InformationTest::Request, so the two must change together.
const std::string kHeadInformation =
    R"("AdditionalInformation":[{"Key":"Producto","Value":"Facturador"},)"
    R"({"Key":"VersionProducto","Value":"5.1"},{"Key":"RFC","Value":"EKU9003173C9"},)"
    R"({"Key":"TipoProducto","Value":"Escritorio"}])";

// `body` goes in as ready JSON, while `data_type` gets its quotes here. The "2.0" is the request's
// ServiceVersion, not its Version "3.3".
std::string ExpectedBody(const std::string& body, const std::string& data_type) {
    return "{" + kHeadInformation + R"(,"Body":)" + body + R"(,"DataType":")" + data_type +
           R"(","Token":"tkn-123","Version":"2.0"})";
}

TEST_F(InformationTest, RfcQueryPostsItsListInOrder) {
    // Deliberately unsorted input would be the wrong thing to tidy: sorted, the list could no
    // longer show that its order is kept.
    const std::vector<std::string> rfcs{"XEXX010101000", "AAA010101AAA", "XAXX010101000"};
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    // A FAIL result is still a completed exchange, so the status of the call is OK.
    EXPECT_THAT(Run(Request(CFDI33::RFC, &rfcs), &result), IsOk());

    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/Information");
    // Only a part is compared, which leaves room for a parameter such as a charset.
    EXPECT_THAT(requests[0].Header("Content-Type"), HasSubstr("application/json"));
    EXPECT_EQ(
        requests[0].body,
        ExpectedBody(R"({"RFCList":["XEXX010101000","AAA010101AAA","XAXX010101000"]})", "RFC"));
}

TEST_F(InformationTest, EmptyRfcListIsSentAsEmptyArray) {
    const std::vector<std::string> rfcs;
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Run(Request(CFDI33::RFC, &rfcs), &result), IsOk());
    // The key stays in the body with `[]`; an empty list is neither left out nor refused.
    EXPECT_EQ(OnlyBody(), ExpectedBody(R"({"RFCList":[]})", "RFC"));
}

TEST_F(InformationTest, ExchangeRateQueryPostsDateAndCurrencyAsWritten) {
    // The date goes out in whatever form the host wrote it, spaces included.
    const CFDI33::ExchangeRateQuery query{" 31/01/2024 ", "USD"};
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Run(Request(CFDI33::EXCHANGE_RATE, &query), &result), IsOk());
    EXPECT_EQ(OnlyBody(),
              ExpectedBody(R"({"Date":" 31/01/2024 ","Moneda":"USD"})", "EXCHANGE_RATE"));
}

TEST_F(InformationTest, PostalCodeQueryPostsTheCode) {
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Run(Request(CFDI33::DATE, &postal_code), &result), IsOk());
    // The code travels as a JSON string, which keeps the leading zero of 06600.
    EXPECT_EQ(OnlyBody(), ExpectedBody(R"({"CodigoPostal":"06600"})", "DATE"));
}

TEST_F(InformationTest, EmptyTextsAreSentAndHeadVersionNever) {
    // Built by hand instead of through Request, so all texts but Version keep their empty
    // defaults.
    CFDI33::AdditionalResourcesRequest request;
    request.Version = "3.3";
    request.DataType = CFDI33::DATE;
    const CFDI33::PostalCodeQuery empty_code;
    request.Data = &empty_code;
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Run(request, &result), IsOk());
    // The body's Version is empty although the request's Version is "3.3", since it is taken from
    // ServiceVersion. The head is written out because kHeadInformation holds the filled values.
    EXPECT_EQ(OnlyBody(), R"({"AdditionalInformation":[{"Key":"Producto","Value":""},)"
                          R"({"Key":"VersionProducto","Value":""},{"Key":"RFC","Value":""},)"
                          R"({"Key":"TipoProducto","Value":""}],"Body":{"CodigoPostal":""},)"
                          R"("DataType":"DATE","Token":"","Version":""})");
}

TEST_F(InformationTest, TextsEndAtTheirFirstNul) {
    // The explicit length 9 keeps the zero byte and the tail in the string; without it the
    // constructor would stop at the zero and the test would prove nothing. The body then carries
    // just "XAXX".
    const std::vector<std::string> rfcs{std::string("XAXX\0tail", 9)};
    CFDI33::AdditionalResourcesRequest request = Request(CFDI33::RFC, &rfcs);
    request.Token = std::string("ab\0c", 4);
    // With the zero byte in front nothing is left of the text, so it is sent as an empty value and
    // its key stays.
    request.TipoProducto = std::string("\0hidden", 7);
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Run(request, &result), IsOk());
    EXPECT_EQ(OnlyBody(),
              R"({"AdditionalInformation":[{"Key":"Producto","Value":"Facturador"},)"
              R"({"Key":"VersionProducto","Value":"5.1"},{"Key":"RFC","Value":"EKU9003173C9"},)"
              R"({"Key":"TipoProducto","Value":""}],"Body":{"RFCList":["XAXX"]},)"
              R"("DataType":"RFC","Token":"ab","Version":"2.0"})");
}

TEST_F(InformationTest, HostTextsInLatin1ArriveAsUtf8) {
    // Has to be in place before the calls, because the bytes of the host's texts are read in the
    // encoding of this locale.
    ScopedThreadLocale latin1("es_MX.ISO-8859-1");
    // The literal is split because a hex escape takes in every hex digit that follows, and the A
    // would become part of it. The same goes for the "a" after \xED below; the "l" after \xF3 is
    // no hex digit and needs no split.
    const std::vector<std::string> rfcs{
        "\xD1"
        "AAA010101AAA"};
    const CFDI33::ExchangeRateQuery query{"31/01/2024", "D\xF3lar"};
    CFDI33::AdditionalResourcesRequest request = Request(CFDI33::RFC, &rfcs);
    request.Producto =
        "Compa\xF1\xED"
        "a";
    // One reply for each of the two calls below.
    server.Enqueue(JsonReply(kFailReply));
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Run(request, &result), IsOk());
    // DataType and Data must change together, since Data is an untyped pointer that is read
    // according to DataType.
    request.DataType = CFDI33::EXCHANGE_RATE;
    request.Data = &query;
    EXPECT_THAT(Run(request, &result), IsOk());

    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The single bytes F1 and ED arrive as the two-byte UTF-8 forms of ñ and í.
    EXPECT_THAT(requests[0].body, HasSubstr(R"({"Key":"Producto","Value":"Compañía"})"));
    EXPECT_THAT(requests[0].body, HasSubstr(R"("Body":{"RFCList":["ÑAAA010101AAA"]})"));
    EXPECT_THAT(requests[1].body, HasSubstr(R"("Body":{"Date":"31/01/2024","Moneda":"Dólar"})"));
}

TEST_F(InformationTest, EveryAttemptPostsTheSameBody) {
    const CFDI33::ExchangeRateQuery query{"2024-01-31", "EUR"};
    // Replies are used in order: the 503 makes the first attempt fail, and the second attempt gets
    // the reply that ends the call.
    server.Enqueue(JsonReply("", 503));
    server.Enqueue(JsonReply(kFailReply));
    CFDI33::RESTServiceResult result;
    // The last argument allows two attempts; with the default of 1 the call would end at the 503.
    EXPECT_THAT(Run(Request(CFDI33::EXCHANGE_RATE, &query), &result, 2), IsOk());
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body,
              ExpectedBody(R"({"Date":"2024-01-31","Moneda":"EUR"})", "EXCHANGE_RATE"));
    EXPECT_EQ(requests[1].body, requests[0].body);
}

}  // namespace
}  // namespace cfdi33::testing
