/*
 * Exercises the StatusIs and IsOk matchers on hand-built status values from three sides: whether
 * they match, how they describe themselves, and what they explain on a mismatch. The exact texts
 * are compared, so a change in the wording of the matchers or of the status printer fails here.
 */
#include "tests/support/StatusMatchers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

CFDI33::StatusCodeInfo Status(int32_t code, std::string message) {
    CFDI33::StatusCodeInfo status;
    status.Code = code;
    status.Message = std::move(message);
    return status;
}

TEST(StatusMatchers, MatchCodeAndMessage) {
    CFDI33::StatusCodeInfo status = Status(CFDI33::HTTP_ERROR, "404 Not Found");

    EXPECT_THAT(status, StatusIs(CFDI33::HTTP_ERROR));
    EXPECT_THAT(status, StatusIs(CFDI33::HTTP_ERROR, "404 Not Found"));
    EXPECT_THAT(status, StatusIs(CFDI33::HTTP_ERROR, HasSubstr("404")));
    EXPECT_THAT(status, Not(StatusIs(CFDI33::OK)));
    // A plain string has to equal the whole message, so "404" does not match "404 Not Found"; a
    // partial match needs a matcher such as HasSubstr.
    EXPECT_THAT(status, Not(StatusIs(CFDI33::HTTP_ERROR, "404")));
    EXPECT_THAT(Status(CFDI33::OK, ""), StatusIs(CFDI33::OK, ""));
}

TEST(StatusMatchers, IsOkWantsCodeOkAndNoMessage) {
    EXPECT_THAT(Status(CFDI33::OK, ""), IsOk());
    EXPECT_THAT(Status(CFDI33::OK, "done"), Not(IsOk()));
    EXPECT_THAT(Status(CFDI33::NOT_RUN, ""), Not(IsOk()));
    // The argument type is spelled out because DescribeMatcher cannot deduce it from a matcher
    // that fits several types.
    EXPECT_EQ(::testing::DescribeMatcher<const CFDI33::StatusCodeInfo&>(IsOk()),
              "has code OK (0) and a message that is equal to \"\"");
}

TEST(StatusMatchers, ExplainMismatchWithCodeNamesAndMessage) {
    CFDI33::StatusCodeInfo status = Status(CFDI33::JSON_ERROR, "bad json");

    ::testing::StringMatchResultListener code_listener;
    EXPECT_FALSE(::testing::ExplainMatchResult(StatusIs(CFDI33::OK), status, &code_listener));
    EXPECT_THAT(code_listener.str(), HasSubstr("JSON_ERROR (3)"));

    ::testing::StringMatchResultListener message_listener;
    // The code agrees this time, so the explanation has to come from the message.
    EXPECT_FALSE(::testing::ExplainMatchResult(StatusIs(CFDI33::JSON_ERROR, "other"), status,
                                               &message_listener));
    EXPECT_THAT(message_listener.str(), HasSubstr("message"));

    EXPECT_EQ(::testing::DescribeMatcher<const CFDI33::StatusCodeInfo&>(
                  StatusIs(CFDI33::HTTP_ERROR, "x")),
              "has code HTTP_ERROR (14) and a message that is equal to \"x\"");
    EXPECT_EQ(::testing::PrintToString(status), "{Code: JSON_ERROR (3), Message: \"bad json\"}");
    // A code without a name still prints its number, so the value is not lost in the output.
    EXPECT_EQ(::testing::PrintToString(Status(99, "")), "{Code: unknown (99), Message: \"\"}");
}

}  // namespace
}  // namespace cfdi33::testing
