#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/stamping/StampServiceCall.h"

#include "tests/support/StatusMatchers.h"
#include "tests/support/WineDetection.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

using namespace cfdi33::testing;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* kStampReply =
    R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1","ResponseValue":"<tfd:TimbreFiscalDigital UUID=\"U\"/>"}],"LicenseInfo":{"InformacionSaldo":"9"}})";

ScriptedReply Act(ScriptedReply::Action action) {
    ScriptedReply reply;
    reply.action = action;
    return reply;
}

ScriptedReply Status(int status) {
    ScriptedReply reply;
    reply.status = status;
    return reply;
}

// Standard C++ rather than <dirent.h>, so the file builds with every compiler
// the library does; a folder that cannot be read counts as empty.
size_t EntriesOf(const char* directory) {
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}

CFDI33::StampingRequestResult UntouchedResult() {
    CFDI33::StampingRequestResult result;
    result.InformacionSaldo = "host";
    return result;
}

void ExpectUntouched(const CFDI33::StampingRequestResult& result) {
    EXPECT_EQ(result.InformacionSaldo, "host");
    EXPECT_EQ(result.Stamp.UUID, "");
    EXPECT_TRUE(result.ResponseList.empty());
    EXPECT_TRUE(result.ErrorMessages.empty());
}

TEST(StampFaultTest, ResetMidReplyIsTransientAndLeavesTheResult) {
    LoopbackServer server;
    server.SetDefault(Act(ScriptedReply::Action::ResetAfterHeaders));
    CFDI33::StampingRequestResult result = UntouchedResult();
    EXPECT_THAT(CallStampService(server, ValidStampingRequest(), result, "/api/Stamping", 2),
                StatusIs(CFDI33::TRANSIENT_HTTP_ERROR, Not(IsEmpty())));
    EXPECT_EQ(server.RequestCount(), 2u);
    ExpectUntouched(result);
}

TEST(StampFaultTest, StormOfUnavailableRepliesThenSuccess) {
    // Under wine, WinHTTP at times ends one attempt of such a storm with the
    // previous reply without sending its request (5 requests reached the
    // server in 6 attempts, twice in a row in one run): the count this test
    // is about cannot be read there. The retries themselves are checked under
    // wine by the entry-point tests.
    if (RunningUnderWine()) GTEST_SKIP() << "wine's WinHTTP at times loses an attempt of a storm";
    LoopbackServer server;
    for (int i = 0; i < 5; ++i) server.Enqueue(Status(503));
    server.Enqueue(JsonReply(kStampReply));
    CFDI33::StampingRequestResult result;
    EXPECT_THAT(CallStampService(server, ValidStampingRequest(), result, "/api/Stamping", 6),
                IsOk());
    EXPECT_EQ(server.RequestCount(), 6u);
    EXPECT_EQ(result.Stamp.UUID, "U");
    EXPECT_EQ(result.InformacionSaldo, "9");
}

TEST(StampFaultTest, FaultsLeaveNoThreadOrConnectionBehind) {
#ifdef _WIN32
    GTEST_SKIP() << "counted through /proc, which under wine holds wine's own descriptors "
                    "rather than the program's handles";
#endif
    LoopbackServer server;
    const auto run_faulty_calls = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            server.Enqueue(Act(ScriptedReply::Action::ResetAfterHeaders));
            server.Enqueue(Act(ScriptedReply::Action::Garbage));
            server.Enqueue(Act(ScriptedReply::Action::CloseWithoutReply));
            server.Enqueue(Status(503));
            server.Enqueue(JsonReply(kStampReply));
            CFDI33::StampingRequestResult result;
            EXPECT_THAT(
                CallStampService(server, ValidStampingRequest(), result, "/api/Stamping", 5),
                IsOk());
        }
    };
    // The test server runs in this process: its side of a connection closes a
    // moment after the client's, so counts are read once they have settled.
    const auto settled_count = [](const char* directory, size_t at_most) {
        size_t count = EntriesOf(directory);
        for (int i = 0; i < 100 && count > at_most; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            count = EntriesOf(directory);
        }
        return count;
    };
    run_faulty_calls(3);  // the HTTP library's worker pool is up from here on
    const size_t threads = EntriesOf("/proc/self/task");
    const size_t descriptors = EntriesOf("/proc/self/fd");
    run_faulty_calls(20);
    // A leak of one thread or connection per call would show 20 or more.
    EXPECT_LE(settled_count("/proc/self/task", threads), threads + 2);
    EXPECT_LE(settled_count("/proc/self/fd", descriptors), descriptors + 2)
        << "connections were left open";
}

// The HTTP library's 30-second time-out ends a call to a server that never
// answers; one attempt, so this takes about 30 s.
TEST(StampFaultSlowTest, ServerThatNeverAnswersTimesOut) {
    if (RunningUnderWine()) GTEST_SKIP() << "wine's WinHTTP never times out a silent server";
    LoopbackServer server;
    server.SetDefault(Act(ScriptedReply::Action::NeverAnswer));
    CFDI33::StampingRequestResult result = UntouchedResult();
    EXPECT_THAT(CallStampService(server, ValidStampingRequest(), result, "/api/Stamping", 1),
                StatusIs(CFDI33::TRANSIENT_HTTP_ERROR, Not(IsEmpty())));
    ExpectUntouched(result);
}

}  // namespace
