// The exported operations, linked against the shared library as a host would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <CFDI33/CFDI33.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/StatusMatchers.h"
#include "tests/support/ThreadLocale.h"

namespace {

using cfdi33::testing::IsOk;
using cfdi33::testing::LoopbackServer;
using cfdi33::testing::ScriptedReply;
using cfdi33::testing::StatusIs;

// A reply with an acknowledgement instead of a stamp, so its element stays in ResponseList, where
// the tests can read it.
ScriptedReply Success() {
    ScriptedReply reply;
    reply.body = R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"ACUSE_CANCELACION",)"
                 R"("ResponseValue":"<Acuse/>"}]})";
    return reply;
}

CFDI33::StampingRequest Request() {
    // The braces zero the members that are not set below.
    CFDI33::StampingRequest request{};
    request.Token = "t";
    request.DocumentType = CFDI33::CFDI_CANCELACION;
    request.XmlString = "<Cancelacion/>";
    return request;
}

TEST(EntryPointTest, StampAndCancelPostTheSameBodyToTheirPaths) {
    LoopbackServer server;
    server.SetDefault(Success());
    CFDI33::APIContext context{};
    context.ServiceUrl = server.BaseUrl();
    CFDI33::StampingRequestResult stamped;
    CFDI33::StampingRequestResult cancelled;
    ASSERT_THAT(CFDI33::StampingManager::StampCFDI(context, Request(), &stamped), IsOk());
    ASSERT_THAT(CFDI33::StampingManager::CancelCFDI(context, Request(), &cancelled), IsOk());

    // The calls ran one after the other, so the first entry belongs to StampCFDI and the second to
    // CancelCFDI.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/api/Stamping");
    EXPECT_EQ(requests[1].target, "/api/Cancelacion");
    // Both operations serialise the request alike; what tells them apart for the service is the
    // path.
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(cancelled.ResponseKind, CFDI33::ACUSE_CANCELACION);
    ASSERT_EQ(cancelled.ResponseList.size(), 1u);
    EXPECT_EQ(cancelled.ResponseList[0].ResponseValue, "<Acuse/>");
}

// A host thread in es_MX: its token goes out as UTF-8, the service's text
// comes back in the thread's encoding (code page 1252 on Windows).
TEST(EntryPointTest, HostTextTravelsInTheThreadsEncoding) {
    LoopbackServer server;
    ScriptedReply fail;
    // The escape sits in a raw string, so it reaches the client as a JSON escape in plain ASCII,
    // and the outcome does not depend on how the reply's bytes are decoded.
    fail.body = R"({"ResultType":"FAIL","ErrorMessages":[{"Code":"1","Message":"Se\u00f1al",)"
                R"("Detail":null}]})";
    server.SetDefault(fail);
    // Has to be in place before the call, because the thread's encoding decides how the token is
    // read and how the message is written back.
    cfdi33::testing::ScopedThreadLocale latin1("es_MX.ISO-8859-1");
    CFDI33::APIContext context{};
    context.ServiceUrl = server.BaseUrl();
    CFDI33::StampingRequest request = Request();
    request.Token = "Peque\xF1o";
    CFDI33::StampingRequestResult result;
    // A reply of FAIL is still a completed call: the status is 0 with no text, and the reason is
    // found in ErrorMessages.
    ASSERT_THAT(CFDI33::StampingManager::StampCFDI(context, request, &result), StatusIs(0, ""));
    ASSERT_EQ(server.RequestCount(), 1u);
    // The single byte F1 from the host has become the UTF-8 pair C3 B1.
    EXPECT_THAT(server.Requests()[0].body, ::testing::HasSubstr("\"Peque\xC3\xB1o\""));
    ASSERT_EQ(result.ErrorMessages.size(), 1u);
    // The literal is split because the letter a is a hexadecimal digit: unsplit, it would be read
    // as part of the escape. The token above needs no split, as o is not one.
    EXPECT_EQ(result.ErrorMessages[0].Message,
              "Se\xF1"
              "al");
}

TEST(EntryPointTest, NullResultPointerSendsNothing) {
    LoopbackServer server;
    CFDI33::APIContext context{};
    context.ServiceUrl = server.BaseUrl();
    std::vector<std::string> rfcs{"EKU9003173C9"};
    CFDI33::AdditionalResourcesRequest info{};
    // The request holds only a pointer to the list, so the vector must live until the call
    // returns.
    info.Data = &rfcs;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(context, Request(), nullptr),
                StatusIs(CFDI33::INVALID_ARGUMENT, ""));
    EXPECT_THAT(CFDI33::StampingManager::CancelCFDI(context, Request(), nullptr),
                StatusIs(CFDI33::INVALID_ARGUMENT, ""));
    EXPECT_THAT(CFDI33::AdditionalResourcesManager::GetInformation(context, info, nullptr),
                StatusIs(CFDI33::INVALID_ARGUMENT, ""));
    // Shows that the pointer is checked before anything goes over the network, for all three
    // operations.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Six attempts with the entry points' three-second pause after each: about 18 s.
TEST(EntryPointTest, TransientStatusIsRetriedSixTimes) {
    LoopbackServer server;
    ScriptedReply unavailable;
    unavailable.status = 503;
    // Set as the default and not queued, so that every attempt meets the same 503.
    server.SetDefault(unavailable);
    CFDI33::APIContext context{};
    context.ServiceUrl = server.BaseUrl();
    CFDI33::StampingRequestResult result;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(context, Request(), &result),
                StatusIs(CFDI33::TRANSIENT_HTTP_ERROR, "503 Http Service Unavailable"));
    EXPECT_EQ(server.RequestCount(), 6u);
}

// Only the first request gets a 503. The first call therefore takes two requests and the second
// one, 3 in total, and each result holds just its own element, so neither retries nor replies
// carry over.
TEST(EntryPointTest, TwoCallsShareNothing) {
    LoopbackServer server;
    ScriptedReply unavailable;
    unavailable.status = 503;
    server.Enqueue(unavailable);
    server.SetDefault(Success());
    CFDI33::APIContext context{};
    context.ServiceUrl = server.BaseUrl();
    CFDI33::StampingRequestResult first;
    CFDI33::StampingRequestResult second;
    EXPECT_THAT(CFDI33::StampingManager::CancelCFDI(context, Request(), &first), IsOk());
    EXPECT_THAT(CFDI33::StampingManager::CancelCFDI(context, Request(), &second), IsOk());
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_EQ(first.ResponseList.size(), 1u);
    EXPECT_EQ(second.ResponseList.size(), 1u);
}

}  // namespace
