#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/stamping/StampServiceCall.h"

#include "tests/support/StatusMatchers.h"
#include "tests/support/ThreadLocale.h"

#include <thread>
#include <vector>

namespace {

using namespace cfdi33::testing;

// Host threads with different locales call at once: each gets its own text in
// its own encoding, read on worker threads. Windows has no UTF-8 thread
// locale; there the second encoding is code page 1251, whose euro sign is 0x88
// where 1252 has 0x80.
#ifdef _WIN32
constexpr const char* kOtherLocale = "ru_RU.CP1251";
constexpr const char* kReply =
    R"({"ResultType":"FAIL","ErrorMessages":[{"Code":"1","Message":"Ca\u20acon","Detail":null}]})";
constexpr const char* kExpected[] = {"Ca\x80on", "Ca\x88on"};
#else
constexpr const char* kOtherLocale = "es_MX.UTF-8";
constexpr const char* kReply =
    R"({"ResultType":"FAIL","ErrorMessages":[{"Code":"1","Message":"Ca\u00f1on","Detail":null}]})";
constexpr const char* kExpected[] = {"Ca\xF1on", "Ca\xC3\xB1on"};
#endif

TEST(StampConcurrencyTest, CallsFromThreadsWithDifferentLocalesAreIndependent) {
    LoopbackServer server;
    server.SetDefault(JsonReply(kReply));
    constexpr int kThreads = 16;
    constexpr int kCallsPerThread = 5;
    std::vector<std::vector<CFDI33::StampingRequestResult>> results(kThreads);
    std::vector<std::vector<CFDI33::StatusCodeInfo>> statuses(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ScopedThreadLocale locale(t % 2 == 0 ? "es_MX.ISO-8859-1" : kOtherLocale);
            for (int i = 0; i < kCallsPerThread; ++i) {
                CFDI33::StampingRequestResult result;
                statuses[t].push_back(CallStampService(server, ValidStampingRequest(), result));
                results[t].push_back(std::move(result));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(server.RequestCount(), static_cast<size_t>(kThreads * kCallsPerThread));
    for (int t = 0; t < kThreads; ++t) {
        const std::string expected = kExpected[t % 2];
        for (int i = 0; i < kCallsPerThread; ++i) {
            EXPECT_THAT(statuses[t][i], IsOk());
            ASSERT_EQ(results[t][i].ErrorMessages.size(), 1u);
            EXPECT_EQ(results[t][i].ErrorMessages[0].Message, expected) << "thread " << t;
        }
    }
}

}  // namespace
