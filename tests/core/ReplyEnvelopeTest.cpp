#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ReplyEnvelope.h"
#include "core/RestServiceException.h"

#include "tests/support/StatusMatchers.h"

#include <functional>
#include <ostream>

namespace {

using CFDI33::StatusCodeInfo;
using CFDI33::Platform::HostEncoding;
using cfdi33::testing::StatusIs;

const HostEncoding kUtf8 = HostEncoding::Named("UTF-8");

// The outcome a reader's error gives the call.
StatusCodeInfo Outcome(const std::function<void()>& read) {
    try {
        read();
        return {CFDI33::OK, ""};
    } catch (const CFDI33::Internal::rest_service_exception& error) {
        return {error.code, error.what()};
    } catch (const web::json::json_exception& error) {
        return {CFDI33::JSON_ERROR, error.what()};
    }
}

struct ResultTypeCase {
    const char* scenario;
    const char* reply;
    int32_t code;
    const char* message;
    CFDI33::ServiceResultType type;
};

void PrintTo(const ResultTypeCase& c, std::ostream* out) { *out << c.scenario; }

class ReadResultTypeTest : public ::testing::TestWithParam<ResultTypeCase> {};

TEST_P(ReadResultTypeTest, ReadsOrRejects) {
    const auto& row = GetParam();
    const web::json::value reply = web::json::value::parse(row.reply);
    CFDI33::ServiceResultType type = CFDI33::WARNING;
    EXPECT_THAT(Outcome([&] { type = CFDI33::Internal::ReadResultType(reply); }),
                StatusIs(row.code, row.message));
    EXPECT_EQ(type, row.type);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadResultTypeTest,
    ::testing::Values(
        ResultTypeCase{"Warning", R"({"ResultType":"WARNING"})", CFDI33::OK, "", CFDI33::WARNING},
        ResultTypeCase{"Captcha", R"({"ResultType":"CAPTCHA"})", CFDI33::OK, "", CFDI33::CAPTCHA},
        ResultTypeCase{"Success", R"({"ResultType":"SUCCESS"})", CFDI33::OK, "", CFDI33::SUCCESS},
        ResultTypeCase{"Fail", R"({"ResultType":"FAIL"})", CFDI33::OK, "", CFDI33::FAIL},
        ResultTypeCase{"NoFound", R"({"ResultType":"NO_FOUND"})", CFDI33::OK, "", CFDI33::NO_FOUND},
        ResultTypeCase{"LowerCase", R"({"ResultType":"success"})", CFDI33::REPLY_FORMAT_ERROR,
                       "Fail parsing response - ResultType has an invalid value", CFDI33::WARNING},
        ResultTypeCase{"Number", R"({"ResultType":2})", CFDI33::REPLY_FORMAT_ERROR,
                       "Fail parsing response - ResultType must be of type string parsing response",
                       CFDI33::WARNING},
        ResultTypeCase{"Missing", R"({"Result":"SUCCESS"})", CFDI33::JSON_ERROR, "Key not found",
                       CFDI33::WARNING},
        ResultTypeCase{"MemberNameInOtherCase", R"({"resulttype":"SUCCESS"})", CFDI33::JSON_ERROR,
                       "Key not found", CFDI33::WARNING},
        ResultTypeCase{"ArrayReply", R"(["SUCCESS"])", CFDI33::JSON_ERROR, "not an object",
                       CFDI33::WARNING}),
    [](const auto& test) { return std::string(test.param.scenario); });

struct ErrorMessagesCase {
    const char* scenario;
    const char* reply;
    int32_t code;
    const char* message;
    size_t appended;
};

void PrintTo(const ErrorMessagesCase& c, std::ostream* out) { *out << c.scenario; }

class ReadErrorMessagesTest : public ::testing::TestWithParam<ErrorMessagesCase> {};

TEST_P(ReadErrorMessagesTest, AppendsAfterTheHostsEntries) {
    const auto& row = GetParam();
    const web::json::value reply = web::json::value::parse(row.reply);
    CFDI33::ResultHead head;
    head.ErrorMessages.push_back({"host", "kept", ""});
    EXPECT_THAT(Outcome([&] { CFDI33::Internal::ReadErrorMessages(reply, head, kUtf8); }),
                StatusIs(row.code, row.message));
    ASSERT_EQ(head.ErrorMessages.size(), 1 + row.appended);
    EXPECT_EQ(head.ErrorMessages[0].Code, "host");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadErrorMessagesTest,
    ::testing::Values(
        ErrorMessagesCase{"Absent", R"({"ResultType":"FAIL"})", CFDI33::OK, "", 0},
        ErrorMessagesCase{"TwoRecords",
                          R"({"ErrorMessages":[{"Code":"301","Message":"m1","Detail":"d1"},
                                               {"Code":"302","Message":"m2","Detail":null}]})",
                          CFDI33::OK, "", 2},
        ErrorMessagesCase{"NotAnArray", R"({"ErrorMessages":{}})", CFDI33::REPLY_FORMAT_ERROR,
                          "Fail parsing error codes - Errors element must be of type array", 0},
        ErrorMessagesCase{"Empty", R"({"ErrorMessages":[]})", CFDI33::REPLY_FORMAT_ERROR,
                          "Fail parsing error codes - Errors array must have at least one element",
                          0},
        ErrorMessagesCase{"MissingDetailAfterAGoodOne",
                          R"({"ErrorMessages":[{"Code":"1","Message":"m","Detail":""},
                                               {"Code":"2","Message":"m"}]})",
                          CFDI33::JSON_ERROR, "Key not found", 1},
        ErrorMessagesCase{"NumericCode",
                          R"({"ErrorMessages":[{"Code":1,"Message":"m","Detail":""}]})",
                          CFDI33::JSON_ERROR, "not a string", 0},
        ErrorMessagesCase{"NumericDetail",
                          R"({"ErrorMessages":[{"Code":"1","Message":"m","Detail":5}]})",
                          CFDI33::JSON_ERROR, "not a string", 0},
        ErrorMessagesCase{"RecordNotAnObject", R"({"ErrorMessages":["boom"]})", CFDI33::JSON_ERROR,
                          "not an object", 0}),
    [](const auto& test) { return std::string(test.param.scenario); });

TEST(ReadErrorMessagesTest, CopiesTheRecordsInReplyOrder) {
    const web::json::value reply = web::json::value::parse(
        R"({"ErrorMessages":[{"Code":"301","Message":"Sello inv\u00e1lido","Detail":"d"},
                             {"Code":"302","Message":"m2","Detail":null}]})");
    CFDI33::ResultHead head;
    CFDI33::Internal::ReadErrorMessages(reply, head, HostEncoding::Named("ISO-8859-1"));
    ASSERT_EQ(head.ErrorMessages.size(), 2u);
    EXPECT_EQ(head.ErrorMessages[0].Code, "301");
    EXPECT_EQ(head.ErrorMessages[0].Message, "Sello inv\xE1lido");
    EXPECT_EQ(head.ErrorMessages[0].Detail, "d");
    EXPECT_EQ(head.ErrorMessages[1].Code, "302");
    EXPECT_EQ(head.ErrorMessages[1].Detail, "");
}

}  // namespace
