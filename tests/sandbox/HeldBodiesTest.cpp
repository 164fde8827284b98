// Request bodies that arrive slowly, stop, or are large, over plain HTTP and
// TLS: they are closed at their rate, make room for new clients, and share a
// memory ceiling, while an ordinary client is served.
#include "tests/sandbox/ClientStream.h"
#include "tests/sandbox/ConnectionProbe.h"
#include "tests/sandbox/PlainAndTlsSandbox.h"
#include "tests/sandbox/ProcessMemory.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/sandbox/TempDir.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kOrdinaryClient = "127.0.0.2";

// The head of a request that announces a body of `length` bytes.
std::string HeadFor(size_t length) {
    return "POST /api/Information HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

// A valid query padded with spaces to `length` bytes.
std::string PaddedQuery(size_t length) {
    std::string body = DateQuery();
    body.resize(std::max(length, body.size()), ' ');
    return body;
}

using HeldBodies = PlainAndTlsSandbox;

TEST_P(HeldBodies, ABodyThatStopsIsClosedSoonHoweverMuchItSentBefore) {
    const auto sandbox = Start({"--header-timeout", "2"});
    ASSERT_NE(port_, 0);
    // 60 KB at once would have bought a minute at 1 KiB/s; no more than the
    // header time-out's 2 s may be sent ahead.
    auto stream = Open();
    ASSERT_TRUE(stream->Send(HeadFor(200000) + std::string(60000, ' ')));
    EXPECT_TRUE(stream->WaitForClose(seconds(8)));

    // A body that keeps to its rate for longer than that is served.
    auto steady = Open();
    const std::string request = HeadFor(6000) + PaddedQuery(6000);
    for (size_t at = 0; at < request.size(); at += 1000) {
        ASSERT_TRUE(steady->Send(request.substr(at, 1000)));
        std::this_thread::sleep_for(milliseconds(500));
    }
    ExpectStreamServed(*steady, seconds(5));
}

TEST_P(HeldBodies, StalledBodiesMakeRoomForANewClient) {
    const auto sandbox = Start({"--max-connections", "8", "--max-connections-per-client", "4"});
    ASSERT_NE(port_, 0);
    std::vector<std::unique_ptr<ClientStream>> stalled;
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(Open("127.0.0." + std::to_string(10 + i)));
        ASSERT_TRUE(stalled.back()->Send(HeadFor(100000) + std::string(4000, ' ')));
    }
    // Their own deadline (4 s bought on top of the 10 s in hand) would free no slot in time.
    for (int i = 0; i < 3; ++i) {
        auto ordinary = Open(kOrdinaryClient);
        ASSERT_TRUE(ordinary->Send(RawPost("/api/Information", DateQuery())));
        ExpectStreamServed(*ordinary, seconds(5));
    }
    size_t closed = 0;
    for (const auto& stream : stalled) closed += stream->WaitForClose(milliseconds(200)) ? 1 : 0;
    EXPECT_GE(closed, 1u);
}

TEST_P(HeldBodies, LargeBodiesBeyondTheMemoryCeilingAreRefusedWhileOthersAreServed) {
    // The ceiling is raised to one largest body (16 MiB) beside 64 KiB for
    // each of the 16 connections: 16 MiB for large bodies, five of 3 MiB.
    const auto sandbox = Start(
        {"--body-memory", "1", "--max-connections", "16", "--max-connections-per-client", "16"});
    ASSERT_NE(port_, 0);
    constexpr size_t kLarge = size_t{3} * 1024 * 1024;
    std::vector<std::unique_ptr<ClientStream>> held;
    for (int i = 0; i < 7; ++i) {
        held.push_back(Open());
        // A refused one may be closed before all of it is sent.
        held.back()->Send(HeadFor(kLarge) + std::string(kLarge / 2, ' '));
    }
    size_t refused = 0;
    for (const auto& stream : held) {
        const auto reply = stream->ReadResponse(milliseconds(500));
        if (!reply) continue;
        ++refused;
        EXPECT_EQ(reply->status, 503);
        EXPECT_EQ(FirstErrorCode(web::json::value::parse(reply->body)), "SBX007");
        EXPECT_EQ(reply->Header("Retry-After"), "1");
    }
    EXPECT_EQ(refused, 2u);

    // A small body is served meanwhile, and a large one once a held one is gone.
    auto ordinary = Open(kOrdinaryClient);
    ASSERT_TRUE(ordinary->Send(RawPost("/api/Information", DateQuery())));
    ExpectStreamServed(*ordinary, seconds(5));
    held.clear();
    auto large = Open(kOrdinaryClient);
    ASSERT_TRUE(large->Send(HeadFor(kLarge) + PaddedQuery(kLarge)));
    ExpectStreamServed(*large, seconds(20));
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, HeldBodies, ::testing::Bool(), PlainOrTls);

TEST(HeldBodiesMemory, TwoHundredFiftySixLargeBodiesStayUnderTheCeiling) {
    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    const long start = StatusKilobytes(sandbox.Pid(), "VmRSS");

    // Every slot announces the largest body, from four addresses (a quarter each).
    constexpr size_t kLargest = size_t{16} * 1024 * 1024;
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 256; ++i) {
        held.push_back(
            std::make_unique<RawConnection>(port, "127.0.0." + std::to_string(20 + i % 4)));
        ASSERT_TRUE(held.back()->Send(HeadFor(kLargest)));
    }
    // Those not refused at a glance, and then of those the ones still not
    // refused a while later (a busy machine may be slow to answer).
    std::vector<RawConnection*> admitted;
    for (const auto& connection : held) {
        const auto reply = connection->ReadResponse(milliseconds(200));
        if (reply) {
            EXPECT_EQ(reply->status, 503);
        } else {
            admitted.push_back(connection.get());
        }
    }
    ASSERT_LE(admitted.size(), 16u) << "large bodies let in beyond the ceiling";
    for (auto at = admitted.begin(); at != admitted.end();) {
        const auto reply = (*at)->ReadResponse(seconds(1));
        if (!reply) {
            ++at;
            continue;
        }
        EXPECT_EQ(reply->status, 503);
        at = admitted.erase(at);
    }
    // The 128 MiB ceiling less 64 KiB for each of the 256 slots: seven of 16 MiB.
    ASSERT_EQ(admitted.size(), 7u);
    for (auto* connection : admitted) ASSERT_TRUE(connection->Send(std::string(kLargest - 1, ' ')));

    const long peak = StatusKilobytes(sandbox.Pid(), "VmHWM");
    // Measured (see the README): the bodies' 112 MiB on top of the start.
    EXPECT_LT(peak, start + (128 + 32 + kQuarantineMiB) * 1024) << "peak RSS in kB, from " << start;

    RawConnection ordinary(port, kOrdinaryClient);
    ASSERT_TRUE(ordinary.Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(ordinary, seconds(10));
}

}  // namespace
}  // namespace cfdi33::testing
