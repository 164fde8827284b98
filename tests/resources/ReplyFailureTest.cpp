#include "tests/resources/InformationHarness.h"

#include "tests/support/StatusMatchers.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace cfdi33::testing {
namespace {

// What a reply that breaks a rule yields, and what it has written by then into
// a record that held RFCList {HOST}, ExchangeRate {EUR, 1.5}, Date "host".
struct FailureCase {
    // Used as the test name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    const char* reply;
    // UNEXPECTED_RESULT_TYPE stands for a result type that isn't accepted here, REPLY_FORMAT_ERROR
    // for a list that is no array, is empty or mixes kinds, and JSON_ERROR for a missing key or a
    // value of the wrong JSON type.
    int32_t code;
    const char* message;
    // The type named in the reply, in every row: it is written before the rest of the reply is
    // judged.
    CFDI33::ServiceResultType result_type;
    // Counts the host's own entry, so 1 means that nothing was added. It is 2 where a complete RFC
    // element came before the broken one; an element that is itself broken adds nothing.
    size_t rfc_count;
    // "EUR" unless the reply's Moneda was stored before Monto turned out not to be a number.
    const char* moneda;
    const char* date;
};

// In SkippedKindStillCounts the lower-case "date" writes nothing, yet it sets the kind for the
// list, and the "DATE" after it then counts as a different one.
const char* const kNotOfSameType =
    "Fail parsing results list - All response value types must be of the same type";

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// InformationTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ReplyFailureTest : public InformationTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReplyFailureTest, EndsWithItsStatusKeepingWhatWasWritten) {
    const FailureCase& row = GetParam();
    CFDI33::RESTServiceResult result;
    // Differs from the type in every reply but that of the Warning row, so a type that was never
    // written would show.
    result.ResultType = CFDI33::WARNING;
    result.RFCList.push_back({9, "HOST", "H", "H"});
    result.ExchangeRate = {"EUR", 1.5};
    result.Date = "host";

    EXPECT_THAT(Answer(row.reply, &result), StatusIs(row.code, row.message));
    // Answer leaves max_attempts at 1, so a single request is the whole call.
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(result.ResultType, row.result_type);
    EXPECT_EQ(result.RFCList.size(), row.rfc_count);
    // New entries go behind the host's, so the first one stays as it was even when the count is 2.
    EXPECT_EQ(result.RFCList.front().RFC, "HOST");
    EXPECT_EQ(result.ExchangeRate.Moneda, row.moneda);
    // The same for all rows, also where Moneda was replaced: the rate is left at 1.5 when Monto
    // can't be read.
    EXPECT_EQ(result.ExchangeRate.Monto, 1.5);
    EXPECT_EQ(result.Date, row.date);
    // Holds for the Captcha row too, whose reply does carry an error message: with that result
    // type the messages aren't copied.
    EXPECT_TRUE(result.ErrorMessages.empty());
}

// Shared by the rows whose ResultType is WARNING, CAPTCHA or NO_FOUND. The Warning row has a
// well-formed list as well, and its date still isn't read.
constexpr const char* kUnexpected = "Invalid result value calling additional services";

// The rows go from the outside in: first the result type, then the list, then its elements, then
// the values inside them. In RfcThenDate the RFC is appended first, giving 2 entries, and the DATE
// that follows fails the call with Date still "host". In LaterRfcElementBroken the second element
// lacks EstatusRegistro, and the first stays in the list.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplyFailureTest,
    ::testing::Values(
        FailureCase{
            "Warning",
            R"({"ResultType":"WARNING","ResultList":[{"ResponseType":"DATE","ResponseValue":"x"}]})",
            CFDI33::UNEXPECTED_RESULT_TYPE, kUnexpected, CFDI33::WARNING, 1, "EUR", "host"},
        FailureCase{
            "Captcha",
            R"({"ResultType":"CAPTCHA","ErrorMessages":[{"Code":"1","Message":"m","Detail":null}]})",
            CFDI33::UNEXPECTED_RESULT_TYPE, kUnexpected, CFDI33::CAPTCHA, 1, "EUR", "host"},
        FailureCase{"NoFound", R"({"ResultType":"NO_FOUND"})", CFDI33::UNEXPECTED_RESULT_TYPE,
                    kUnexpected, CFDI33::NO_FOUND, 1, "EUR", "host"},
        FailureCase{"MissingResultList", R"({"ResultType":"SUCCESS"})", CFDI33::JSON_ERROR,
                    "Key not found", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "ResultListObject",
            R"({"ResultType":"SUCCESS","ResultList":{"ResponseType":"DATE","ResponseValue":"x"}})",
            CFDI33::REPLY_FORMAT_ERROR,
            "Fail parsing results list - ResultList element must be of type array", CFDI33::SUCCESS,
            1, "EUR", "host"},
        FailureCase{"ResultListEmpty", R"({"ResultType":"SUCCESS","ResultList":[]})",
                    CFDI33::REPLY_FORMAT_ERROR,
                    "Fail parsing results list - ResultList array must have at least one element",
                    CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{"ElementNotObject", R"({"ResultType":"SUCCESS","ResultList":["DATE"]})",
                    CFDI33::JSON_ERROR, "not an object", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{"ElementWithoutResponseType",
                    R"({"ResultType":"SUCCESS","ResultList":[{"ResponseValue":"x"}]})",
                    CFDI33::JSON_ERROR, "Key not found", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{"ElementWithoutResponseValue",
                    R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"DATE"}]})",
                    CFDI33::JSON_ERROR, "Key not found", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "ResponseTypeNotString",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":3,"ResponseValue":"x"}]})",
            CFDI33::JSON_ERROR, "not a string", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "RfcThenDate",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":)"
            R"({"RFC":"AAA010101AAA","SNCF":"NO","EstatusRegistro":1,"Subcontratacion":"NO"}},)"
            R"({"ResponseType":"DATE","ResponseValue":"2024-01-01"}]})",
            CFDI33::REPLY_FORMAT_ERROR, kNotOfSameType, CFDI33::SUCCESS, 2, "EUR", "host"},
        FailureCase{
            "SkippedKindStillCounts",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"date","ResponseValue":"x"},)"
            R"({"ResponseType":"DATE","ResponseValue":"2024-01-01"}]})",
            CFDI33::REPLY_FORMAT_ERROR, kNotOfSameType, CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "DateNotString",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"DATE","ResponseValue":20240101}]})",
            CFDI33::JSON_ERROR, "not a string", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "ExchangeRateNotObject",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"EXCHANGE_RATE","ResponseValue":"17.5"}]})",
            CFDI33::JSON_ERROR, "not an object", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "ExchangeRateWithoutMonto",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"EXCHANGE_RATE","ResponseValue":{"Moneda":"USD"}}]})",
            CFDI33::JSON_ERROR, "Key not found", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "MonedaNotString",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"EXCHANGE_RATE","ResponseValue":{"Moneda":840,"Monto":17.5}}]})",
            CFDI33::JSON_ERROR, "not a string", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "MontoNotNumberAfterMonedaReplaced",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"EXCHANGE_RATE","ResponseValue":{"Moneda":"USD","Monto":"17.5"}}]})",
            CFDI33::JSON_ERROR, "not a number", CFDI33::SUCCESS, 1, "USD", "host"},
        FailureCase{
            "RfcNotObject",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":["AAA010101AAA"]}]})",
            CFDI33::JSON_ERROR, "not an object", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "RfcWithoutSubcontratacion",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":)"
            R"({"RFC":"AAA010101AAA","SNCF":"NO","EstatusRegistro":1}}]})",
            CFDI33::JSON_ERROR, "Key not found", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "SncfNotString",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":)"
            R"({"RFC":"AAA010101AAA","SNCF":null,"EstatusRegistro":1,"Subcontratacion":"NO"}}]})",
            CFDI33::JSON_ERROR, "not a string", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "EstatusRegistroNotNumber",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":)"
            R"({"RFC":"AAA010101AAA","SNCF":"NO","EstatusRegistro":"1","Subcontratacion":"NO"}}]})",
            CFDI33::JSON_ERROR, "not a number", CFDI33::SUCCESS, 1, "EUR", "host"},
        FailureCase{
            "LaterRfcElementBroken",
            R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":)"
            R"({"RFC":"AAA010101AAA","SNCF":"NO","EstatusRegistro":1,"Subcontratacion":"NO"}},)"
            R"({"ResponseType":"RFC","ResponseValue":{"RFC":"BBB010101BBB","SNCF":"NO",)"
            R"("Subcontratacion":"NO"}}]})",
            CFDI33::JSON_ERROR, "Key not found", CFDI33::SUCCESS, 2, "EUR", "host"}),
    [](const ::testing::TestParamInfo<FailureCase>& row_info) { return row_info.param.name; });

}  // namespace
}  // namespace cfdi33::testing
