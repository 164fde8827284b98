/*
 * Checks how the sandbox treats connections when slots, idle time or file descriptors run out.
 * Each test starts its own sandbox process with the limits it needs, reads the port from its first
 * output line, and drives raw connections whose requests can be sent in pieces. Two helpers read
 * /proc to watch the process from outside, so the descriptor test can tell quiet waiting from a
 * busy loop.
 */
#include "tests/sandbox/ConnectionProbe.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cfdi33::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Counts the entries of /proc/<pid>/fd, one for each open descriptor, including those that are not
// connections.
size_t OpenDescriptors(pid_t pid) {
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// User plus system time the process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks a second, 20 + 10
    // ticks give 0.3 s.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(SandboxConnections, FurtherConnectionsWaitWhileEverySlotIsBusy) {
    // All three connections come from one address, so the limit for each client is 3: only the two
    // slots can hold the third one back.
    SandboxProcess sandbox({"--now", kFixedNow, "--max-connections", "2",
                            "--max-connections-per-client", "3", "--min-receive-rate", "1"},
                           kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    // Both slots hold a request whose body keeps up with its rate, a byte
    // every 200 ms against one a second: neither is closed for the next client.
    const std::string request = RawPost("/api/Information", DateQuery() + std::string(40, ' '));
    // Points just past the blank line, at the first byte of the body. The 40 spaces added to the
    // JSON make sure that the 12 bytes sent singly below leave the body unfinished.
    size_t sent = request.find("\r\n\r\n") + 4;
    RawConnection first(port);
    RawConnection second(port);
    ASSERT_TRUE(first.Send(request.substr(0, sent)));
    ASSERT_TRUE(second.Send(request.substr(0, sent)));

    RawConnection waiting(port);
    ASSERT_TRUE(waiting.Send(RawPost("/api/Information", DateQuery())));
    for (int i = 0; i < 12; ++i, ++sent) {
        // Each failed read also serves as the 200 ms pause between bytes, so the slots stay busy
        // for about 2.4 s.
        EXPECT_FALSE(waiting.ReadResponse(milliseconds(200))) << "served beyond the cap";
        ASSERT_TRUE(first.Send(request.substr(sent, 1)));
        ASSERT_TRUE(second.Send(request.substr(sent, 1)));
    }
    // Only the first request is completed. The second still holds its slot, so the waiting client
    // can be served only in place of the first.
    ASSERT_TRUE(first.Send(request.substr(sent)));
    ExpectServed(first);
    // Kept alive but idle now, the first connection makes room.
    ExpectServed(waiting);
    EXPECT_TRUE(first.WaitForClose(seconds(5)));
}

TEST(SandboxConnections, IdleConnectionsAreClosedButSlowRequestsAreNot) {
    SandboxProcess sandbox({"--now", kFixedNow, "--idle-timeout", "1"}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());

    RawConnection silent(port);
    EXPECT_TRUE(silent.WaitForClose(seconds(10)));

    RawConnection kept_alive(port);
    ASSERT_TRUE(kept_alive.Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(kept_alive);
    EXPECT_TRUE(kept_alive.WaitForClose(seconds(10)));

    // Once a request has begun, the idle time-out no longer applies.
    RawConnection slow(port);
    const std::string request = RawPost("/api/Information", DateQuery());
    // Twenty bytes do not complete the headers, and the pause is twice the idle time-out, so a
    // timer still running would close the connection.
    ASSERT_TRUE(slow.Send(request.substr(0, 20)));
    std::this_thread::sleep_for(seconds(2));
    ASSERT_TRUE(slow.Send(request.substr(20)));
    ExpectServed(slow);
}

TEST(SandboxConnections, WaitsWithoutSpinningWhileOutOfDescriptorsAndRecovers) {
    constexpr unsigned kLimit = 64;
    SandboxProcess sandbox({"--now", kFixedNow}, kToken, kLimit);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());

    std::vector<std::unique_ptr<RawConnection>> pressure;
    // Twice as many connections as the process may have descriptors. The kernel completes connects
    // from the listen queue, so clients can connect before they are accepted.
    for (unsigned i = 0; i < 2 * kLimit; ++i)
        pressure.push_back(std::make_unique<RawConnection>(port));
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (OpenDescriptors(sandbox.Pid()) < kLimit && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(20));
    // Descriptors inherited above the limit count too.
    ASSERT_GE(OpenDescriptors(sandbox.Pid()), kLimit);

    const double before = CpuSeconds(sandbox.Pid());
    std::this_thread::sleep_for(seconds(1));
    // A loop retrying accept without pause would use close to a full second of processor time in
    // this second.
    EXPECT_LT(CpuSeconds(sandbox.Pid()) - before, 0.3) << "the accept loop spins";

    // Accepted connections are still served meanwhile.
    ASSERT_TRUE(pressure.front()->Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(*pressure.front());

    // Closing the clients lets the sandbox free descriptors; the next request needs a new
    // connection, so its success shows that accepting has resumed.
    pressure.clear();
    HttpResult result = PostJson(sandbox.FirstLine() + "/api/Information", DateQuery(), "", 20);
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.Json().at("ResultType").as_string(), "SUCCESS");
}

}  // namespace
}  // namespace cfdi33::testing
