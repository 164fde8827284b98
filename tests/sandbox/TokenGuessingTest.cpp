// Guessing tokens between valid requests: a valid token clears no count of
// invalid ones, and an account that guesses from many addresses is made to
// wait as an address is.
#include "tests/sandbox/ConnectionProbe.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace cfdi33::testing {
namespace {

using std::chrono::seconds;

// The status and first error code of the reply to one request.
std::pair<int, std::string> Ask(RawConnection& connection, const std::string& token) {
    if (!connection.Send(RawPost("/api/Information", DateQuery(token)))) return {0, ""};
    const auto reply = connection.ReadResponse(seconds(5));
    if (!reply) return {0, ""};
    return {reply->status, FirstErrorCode(web::json::value::parse(reply->body))};
}

TEST(TokenGuessing, TheGuessersOwnValidTokenDoesNotResetItsAddress) {
    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    RawConnection guesser(PortOf(sandbox.FirstLine()), "127.0.0.2");
    // Ten wrong ones, the valid one, again and again: the eleventh wrong one
    // makes the address wait all the same.
    int answered_wrong = 0;
    int paused = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) {
            const auto [status, code] = Ask(guesser, "guess" + std::to_string(i));
            answered_wrong += code == "SBX001" ? 1 : 0;
            paused += status == 429 ? 1 : 0;
        }
        paused += Ask(guesser, kToken).first == 429 ? 1 : 0;
    }
    // Of the 33, only the first valid one is served besides.
    EXPECT_EQ(answered_wrong, 11);
    EXPECT_EQ(paused, 33 - 11 - 1);
}

TEST(TokenGuessing, AnAccountGuessingFromManyAddressesIsMadeToWait) {
    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    // Each address stays within its free invalid tokens, and the account
    // shows its valid token after each: the second address's ten put the
    // account over its own free ones.
    for (int address = 0; address < 2; ++address) {
        RawConnection guesser(port, "127.0.0." + std::to_string(40 + address));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Ask(guesser, "guess").second, "SBX001");
        const auto [status, code] = Ask(guesser, kToken);
        EXPECT_EQ(status, address == 0 ? 200 : 429) << "address " << address;
    }
    // The account waits wherever it asks from; tokens of other addresses are still looked at.
    RawConnection elsewhere(port, "127.0.0.50");
    const auto [status, code] = Ask(elsewhere, kToken);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(code, "SBX006");
    EXPECT_EQ(Ask(elsewhere, "guess").second, "SBX001");
}

}  // namespace
}  // namespace cfdi33::testing
