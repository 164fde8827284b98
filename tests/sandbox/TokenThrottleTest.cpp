// The throttle's counts over time, with the clock given: what a valid token
// clears (nothing), when a count is forgotten, and what an account is charged.
#include "sandbox/server/TokenThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace cfdi33::testing {
namespace {

using sandbox::TokenThrottle;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr const char* kAddress = "127.0.0.2";
constexpr const char* kAccount = "account-a";

void FailTimes(TokenThrottle& throttle, const std::string& address, unsigned times,
               TokenThrottle::Clock::time_point now) {
    for (unsigned i = 0; i < times; ++i) throttle.Failed(address, now);
}

TEST(TokenThrottle, AValidTokenClearsNoCount) {
    TokenThrottle throttle;
    const auto start = TokenThrottle::Clock::now();
    FailTimes(throttle, kAddress, sandbox::kFreeTokenFailures, start);
    EXPECT_EQ(throttle.AddressWait(kAddress, start).count(), 0);
    throttle.Succeeded(kAddress, kAccount, start);
    // The next invalid one is the eleventh all the same.
    throttle.Failed(kAddress, start);
    EXPECT_EQ(throttle.AddressWait(kAddress, start), seconds(1));
    throttle.Failed(kAddress, start + seconds(1));
    EXPECT_EQ(throttle.AddressWait(kAddress, start + seconds(1)), seconds(2));
}

TEST(TokenThrottle, ACountIsForgottenAfterTenQuietMinutes) {
    TokenThrottle throttle;
    const auto start = TokenThrottle::Clock::now();
    FailTimes(throttle, kAddress, sandbox::kFreeTokenFailures, start);
    // Just short of ten minutes the count stands...
    throttle.Failed(kAddress, start + minutes(10) - seconds(1));
    EXPECT_EQ(throttle.AddressWait(kAddress, start + minutes(10) - seconds(1)), seconds(1));
    // ...and ten minutes after the last one it starts afresh.
    const auto later = start + minutes(20);
    FailTimes(throttle, kAddress, sandbox::kFreeTokenFailures, later);
    EXPECT_EQ(throttle.AddressWait(kAddress, later).count(), 0);
}

TEST(TokenThrottle, AnAccountIsChargedWithItsAddressesFreeFailuresOnly) {
    TokenThrottle throttle;
    const auto now = TokenThrottle::Clock::now();
    // Ten free ones and five that paused the address: the account is charged ten.
    FailTimes(throttle, "127.0.0.10", sandbox::kFreeTokenFailures + 5, now);
    throttle.Succeeded("127.0.0.10", kAccount, now);
    EXPECT_EQ(throttle.AccountWait(kAccount, now).count(), 0);
    // Charged once: a second valid token adds nothing.
    throttle.Succeeded("127.0.0.10", kAccount, now);
    EXPECT_EQ(throttle.AccountWait(kAccount, now).count(), 0);
    // One more from another address puts it over its free ones.
    throttle.Failed("127.0.0.11", now);
    throttle.Succeeded("127.0.0.11", kAccount, now);
    EXPECT_EQ(throttle.AccountWait(kAccount, now), seconds(1));
    EXPECT_EQ(throttle.AccountWait("account-b", now).count(), 0);
    EXPECT_EQ(throttle.AddressWait("127.0.0.11", now).count(), 0);
}

}  // namespace
}  // namespace cfdi33::testing
