#include "tests/resources/InformationHarness.h"

#include "tests/support/StatusMatchers.h"
#include "tests/support/ThreadLocale.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::IsEmpty;

// The elements go between the brackets as they are, so a caller with several must put the commas
// in itself.
std::string Success(const std::string& elements) {
    return R"({"ResultType":"SUCCESS","ResultList":[)" + elements + "]}";
}

// estatus is inserted without quotes and so becomes a JSON number; this lets tests pass forms such
// as 2.9 or 1e20 that an integer parameter could not carry.
std::string RfcElement(const std::string& rfc, const std::string& estatus) {
    return R"({"ResponseType":"RFC","ResponseValue":{"RFC":")" + rfc +
           R"(","SNCF":"NO","EstatusRegistro":)" + estatus + R"(,"Subcontratacion":"SI"}})";
}

// A record the host filled before the call, to show what a reply leaves alone.
CFDI33::RESTServiceResult HostResult() {
    CFDI33::RESTServiceResult result;
    result.RFCList.push_back({9, "HOST", "H", "H"});
    result.ExchangeRate = {"EUR", 1.5};
    result.Date = "host";
    return result;
}

TEST_F(InformationTest, RfcElementsAreAppendedInReplyOrder) {
    CFDI33::RESTServiceResult result = HostResult();
    // Fractions are cut towards zero: 2.9 gives 2, not 3, and -3.7 gives -3, where rounding down
    // would give -4.
    EXPECT_THAT(
        Answer(Success(RfcElement("AAA010101AAA", "1") + "," + RfcElement("BBB010101BBB", "2.9") +
                       "," + RfcElement("CCC010101CCC", "-3.7")),
               &result),
        IsOk());
    EXPECT_EQ(result.ResultType, CFDI33::SUCCESS);
    // The host's row stays in front because the reply's rows are appended to the list, which is
    // not cleared first. FieldsAre compares the members in declaration order, with EstatusRegistro
    // first.
    EXPECT_THAT(result.RFCList, ElementsAre(FieldsAre(9, "HOST", "H", "H"),
                                            FieldsAre(1, "AAA010101AAA", "NO", "SI"),
                                            FieldsAre(2, "BBB010101BBB", "NO", "SI"),
                                            FieldsAre(-3, "CCC010101CCC", "NO", "SI")));
    EXPECT_EQ(result.Date, "host");
    EXPECT_EQ(result.ExchangeRate.Moneda, "EUR");
}

TEST_F(InformationTest, EstatusRegistroBeyondInt32IsHeldAtTheLimit) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    CFDI33::RESTServiceResult result;
    // The values separate clamping from wrapping: 4294967297 is 2^32 + 1 and would wrap to 1, and
    // 18446744073709551615 is 2^64 - 1 and would wrap to -1; both must give the maximum. 1e20 fits
    // no 64-bit integer either. -2147483648 is the minimum itself and passes unchanged.
    EXPECT_THAT(
        Answer(Success(RfcElement("A", "4294967297") + "," + RfcElement("B", "1e20") + "," +
                       RfcElement("C", "-1e20") + "," + RfcElement("D", "18446744073709551615") +
                       "," + RfcElement("E", "-2147483648")),
               &result),
        IsOk());
    // An assertion that stops the test, since indexing a shorter list below would be undefined
    // behaviour.
    ASSERT_EQ(result.RFCList.size(), 5u);
    EXPECT_EQ(result.RFCList[0].EstatusRegistro, kMax);
    EXPECT_EQ(result.RFCList[1].EstatusRegistro, kMax);
    EXPECT_EQ(result.RFCList[2].EstatusRegistro, kMin);
    EXPECT_EQ(result.RFCList[3].EstatusRegistro, kMax);
    EXPECT_EQ(result.RFCList[4].EstatusRegistro, kMin);
}

TEST_F(InformationTest, DateIsTakenFromTheFirstElementOnly) {
    CFDI33::RESTServiceResult result = HostResult();
    // The second element would fail if it were read.
    EXPECT_THAT(Answer(Success(R"({"ResponseType":"DATE","ResponseValue":"2024-02-29"},)"
                               R"({"ResponseType":"RFC"})"),
                       &result),
                IsOk());
    EXPECT_EQ(result.ResultType, CFDI33::SUCCESS);
    EXPECT_EQ(result.Date, "2024-02-29");
    // The one row is the host's own; the RFC element in the reply added none.
    EXPECT_EQ(result.RFCList.size(), 1u);
}

TEST_F(InformationTest, ExchangeRateIsTakenFromTheFirstElementOnly) {
    CFDI33::RESTServiceResult result = HostResult();
    // Both elements are complete here, so reading the second would raise no error; it would show
    // only as XXX and 1 in place of USD and 17.0425.
    EXPECT_THAT(
        Answer(
            Success(
                R"({"ResponseType":"EXCHANGE_RATE","ResponseValue":{"Moneda":"USD","Monto":17.0425}},)"
                R"({"ResponseType":"EXCHANGE_RATE","ResponseValue":{"Moneda":"XXX","Monto":1}})"),
            &result),
        IsOk());
    EXPECT_EQ(result.ExchangeRate.Moneda, "USD");
    EXPECT_DOUBLE_EQ(result.ExchangeRate.Monto, 17.0425);
    EXPECT_EQ(result.Date, "host");
}

TEST_F(InformationTest, IntegerMontoIsWidened) {
    CFDI33::RESTServiceResult result;
    // Monto arrives as 17 without a decimal point, which a JSON parser may hold as an integer, and
    // must still be accepted for the floating-point member.
    EXPECT_THAT(Answer(Success(R"({"ResponseType":"EXCHANGE_RATE",)"
                               R"("ResponseValue":{"Moneda":"USD","Monto":17}})"),
                       &result),
                IsOk());
    EXPECT_EQ(result.ExchangeRate.Monto, 17.0);
}

TEST_F(InformationTest, UnknownKindsAreSkipped) {
    CFDI33::RESTServiceResult result = HostResult();
    // Kinds are matched with case, so "date" is not DATE. An element of such a kind is passed over
    // without an error, and the call still ends as SUCCESS.
    EXPECT_THAT(Answer(Success(R"({"ResponseType":"date","ResponseValue":"2024-01-01"},)"
                               R"({"ResponseType":"date","ResponseValue":"2024-01-02"})"),
                       &result),
                IsOk());
    EXPECT_EQ(result.ResultType, CFDI33::SUCCESS);
    EXPECT_EQ(result.Date, "host");
    EXPECT_EQ(result.RFCList.size(), 1u);
    EXPECT_EQ(result.ExchangeRate.Moneda, "EUR");
}

TEST_F(InformationTest, ReplyOfAnotherKindWritesOnlyItsOwnAnswer) {
    // An RFC query answered with a date: the answers are separate members, so
    // the list the host holds is not disturbed.
    const std::vector<std::string> rfcs{"AAA010101AAA"};
    // Reply and request are set up separately here because the test must fix the query's kind,
    // RFC, to differ from the reply's, DATE.
    server.Enqueue(JsonReply(Success(R"({"ResponseType":"DATE","ResponseValue":"2024-03-01"})")));
    CFDI33::RESTServiceResult result = HostResult();
    EXPECT_THAT(Run(Request(CFDI33::RFC, &rfcs), &result), IsOk());
    EXPECT_EQ(result.Date, "2024-03-01");
    EXPECT_THAT(result.RFCList, ElementsAre(FieldsAre(9, "HOST", "H", "H")));
    EXPECT_EQ(result.ExchangeRate.Moneda, "EUR");
    EXPECT_EQ(result.ExchangeRate.Monto, 1.5);
}

TEST_F(InformationTest, FailReplyFillsErrorsAndLeavesTheAnswersAlone) {
    CFDI33::RESTServiceResult result = HostResult();
    result.ErrorMessages.push_back({"0", "earlier", ""});
    // FAIL is the service's answer, not a failure of the call, so the status is still OK. The
    // reply carries a DATE element on purpose: with FAIL its "x" must not reach Date. The null
    // Detail becomes an empty string, and the new error goes after the one already there.
    EXPECT_THAT(
        Answer(R"({"ResultType":"FAIL","ResultList":[{"ResponseType":"DATE","ResponseValue":"x"}],)"
               R"("ErrorMessages":[{"Code":"301","Message":"Token invalido","Detail":null}]})",
               &result),
        IsOk());
    EXPECT_EQ(result.ResultType, CFDI33::FAIL);
    EXPECT_THAT(result.ErrorMessages,
                ElementsAre(FieldsAre("0", "earlier", ""), FieldsAre("301", "Token invalido", "")));
    EXPECT_EQ(result.Date, "host");
    EXPECT_EQ(result.RFCList.size(), 1u);
}

TEST_F(InformationTest, ReplyTextsAreWrittenInTheHostEncoding) {
    // Must be in place before the calls, as the reply's UTF-8 texts are converted to the encoding
    // of this thread's locale; Ñ, two bytes in UTF-8, becomes the single byte D1.
    ScopedThreadLocale latin1("es_MX.ISO-8859-1");
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(Answer(Success(R"({"ResponseType":"RFC","ResponseValue":{"RFC":"ÑAAA010101AAA",)"
                               R"("SNCF":"Sí","EstatusRegistro":1,"Subcontratacion":"No"}})"),
                       &result),
                IsOk());
    // The literal is split because a hex escape takes in every hex digit after it: joined up, the
    // A's of the RFC would be read as part of \xD1.
    EXPECT_THAT(result.RFCList, ElementsAre(FieldsAre(1,
                                                      "\xD1"
                                                      "AAA010101AAA",
                                                      "S\xED", "No")));

    EXPECT_THAT(Answer(Success(R"({"ResponseType":"EXCHANGE_RATE",)"
                               R"("ResponseValue":{"Moneda":"Dólar","Monto":17.5}})"),
                       &result),
                IsOk());
    EXPECT_EQ(result.ExchangeRate.Moneda, "D\xF3lar");
}

}  // namespace
}  // namespace cfdi33::testing
