#include "sandbox/server/FaultPlan.h"
#include "tests/sandbox/SandboxFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace cfdi33::testing {
namespace {

using sandbox::FaultKind;
using sandbox::ParseFaultRule;

sandbox::SandboxOptions WithFaults(std::vector<std::string> faults) {
    auto options = TestOptions();
    options.faults = std::move(faults);
    return options;
}

web::json::value DateQuery() {
    return InformationBody("DATE", web::json::value::parse(R"({"CodigoPostal":"06600"})"));
}

TEST(SandboxFaults, StatusFaultHitsOnlyTheFirstRequests) {
    RunningSandbox sandbox(WithFaults({"status=503@first:2"}));
    EXPECT_EQ(sandbox.Post("/api/Information", DateQuery()).status, 503);
    EXPECT_EQ(sandbox.Post("/api/Information", DateQuery()).status, 503);
    HttpResult third = sandbox.Post("/api/Information", DateQuery());
    EXPECT_EQ(third.status, 200);
    EXPECT_EQ(third.Json().at("ResultType").as_string(), "SUCCESS");
}

TEST(SandboxFaults, EveryNthRequestAndFirstMatchingRuleWins) {
    // Requests 2 and 4 match only the second rule and 3 only the first. Request 6 matches both and
    // gets 404 because that rule is listed first; 1 and 5 match neither.
    RunningSandbox sandbox(WithFaults({"status=404@every:3", "status=500@every:2"}));
    std::vector<long> statuses;
    for (int i = 0; i < 6; ++i)
        statuses.push_back(sandbox.Post("/api/Information", DateQuery()).status);
    EXPECT_EQ(statuses, (std::vector<long>{200, 500, 404, 500, 200, 404}));
}

TEST(SandboxFaults, WrongContentTypeAndBrokenBodyAnswer200) {
    // A rule without a selector applies from the first request on.
    RunningSandbox html(WithFaults({"content-type=text/html"}));
    HttpResult result = html.Post("/api/Information", DateQuery());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.content_type, "text/html");

    RunningSandbox broken(WithFaults({"broken-body"}));
    result = broken.Post("/api/Information", DateQuery());
    EXPECT_EQ(result.status, 200);
    // Status and content type look normal, so only parsing the body reveals this fault.
    EXPECT_NE(result.content_type.find("application/json"), std::string::npos);
    EXPECT_THROW(web::json::value::parse(result.body), web::json::json_exception);
}

TEST(SandboxFaults, DelayAndDripStillDeliverTheWholeReply) {
    for (const char* fault : {"delay=30", "drip=1"}) {
        SCOPED_TRACE(fault);
        RunningSandbox sandbox(WithFaults({fault}));
        HttpResult result = sandbox.Post("/api/Information", DateQuery());
        ASSERT_EQ(result.code, CURLE_OK);
        // Compares the value itself, since a reply cut short could still carry status 200.
        EXPECT_EQ(result.Json().at("ResultList").at(0).at("ResponseValue").as_string(),
                  "2024-07-01T12:00:00");
    }
}

TEST(SandboxFaults, DroppedAndResetConnectionsGiveNoReply) {
    for (const char* fault : {"drop@first:1", "reset@first:1"}) {
        SCOPED_TRACE(fault);
        RunningSandbox sandbox(WithFaults({fault}));
        HttpResult lost = sandbox.Post("/api/Information", DateQuery());
        EXPECT_NE(lost.code, CURLE_OK);
        // libcurl reports 0 when no response was received.
        EXPECT_EQ(lost.status, 0);
        EXPECT_EQ(sandbox.Post("/api/Information", DateQuery()).status, 200);
    }
}

TEST(SandboxFaults, ARetryAfterALostReplyGetsTheStampThatWasIssued) {
    RunningSandbox sandbox(WithFaults({"lose-reply@first:1"}));
    const auto body = DocumentBody("CFDI_4_0", SampleCfdi40());
    // The client sees a failure although the document has been stamped, which is the case a retry
    // has to survive.
    EXPECT_NE(sandbox.Post("/api/Stamping", body).code, CURLE_OK);
    auto retry = sandbox.Post("/api/Stamping", body).Json();
    ASSERT_EQ(retry.at("ResultType").as_string(), "SUCCESS");
    // Charged once, by the request whose reply was lost.
    EXPECT_EQ(retry.at("LicenseInfo").at("InformacionSaldo").as_string(), "999");
}

TEST(SandboxFaults, FractionsAreReproducibleForASeed) {
    // Turns 16 requests into a string such as "F..F", with F for a faulted one. A new sandbox for
    // each call restarts the sequence from the seed.
    auto pattern = [](uint64_t seed) {
        auto options = WithFaults({"status=503@fraction:0.5"});
        options.fault_seed = seed;
        RunningSandbox sandbox(options);
        std::string statuses;
        for (int i = 0; i < 16; ++i)
            statuses += sandbox.Post("/api/Information", DateQuery()).status == 503 ? 'F' : '.';
        return statuses;
    };
    const std::string first = pattern(7);
    EXPECT_EQ(first, pattern(7));
    // Equal patterns alone would also pass if the rule hit every request or none, so both marks
    // must occur.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
}

TEST(SandboxFaults, RuleSyntax) {
    auto rule = ParseFaultRule("status=504@first:3");
    EXPECT_EQ(rule.kind, FaultKind::Status);
    EXPECT_EQ(rule.status, 504u);
    EXPECT_EQ(rule.selector, sandbox::FaultRule::Selector::First);
    EXPECT_EQ(rule.count, 3u);
    EXPECT_EQ(ParseFaultRule("drip=5").milliseconds, 5u);
    // An exact comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(ParseFaultRule("lose-reply@fraction:0.25").fraction, 0.25);
    // Covers missing, non-numeric, out-of-range and unwanted values, unknown names and selectors,
    // and a line break that would add a header to the reply.
    for (const char* bad :
         {"status", "status=abc", "status=99", "drop=1", "delay=-5", "teleport", "drop@first:0",
          "drop@sometimes:2", "drop@fraction:1.5", "content-type=a\r\nX: y"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseFaultRule(bad), std::invalid_argument);
    }
}

}  // namespace
}  // namespace cfdi33::testing
