// When every slot is taken, room is made by closing a connection that keeps
// its slot without using it, never one whose request is on its way: floods of
// idle connections and of stalled TLS handshakes that reconnect at once, over
// plain HTTP and TLS, while an ordinary client is served.
#include "tests/sandbox/ClientStream.h"
#include "tests/sandbox/ConnectionProbe.h"
#include "tests/sandbox/PlainAndTlsSandbox.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/sandbox/TempDir.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kOrdinaryClient = "127.0.0.2";

// Connections from a few addresses that send `opening` (nothing, or the
// first bytes of a TLS hello) and then wait; each one the server closes is
// opened again at once. Counts how many were closed.
class ReconnectingFlood {
public:
    ReconnectingFlood(uint16_t port, size_t count, std::string opening)
        : port_(port), opening_(std::move(opening)), fds_(count, -1) {
        for (size_t i = 0; i < fds_.size(); ++i) fds_[i] = Connect(i);
        thread_ = std::thread([this] { Run(); });
    }
    ~ReconnectingFlood() {
        stop_ = true;
        thread_.join();
        for (int fd : fds_)
            if (fd >= 0) close(fd);
    }
    ReconnectingFlood(const ReconnectingFlood&) = delete;
    ReconnectingFlood& operator=(const ReconnectingFlood&) = delete;

    size_t Closed() const { return closed_; }

private:
    int Connect(size_t index) const {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, ("127.0.0." + std::to_string(30 + index % 8)).c_str(), &source.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        if (!opening_.empty()) send(fd, opening_.data(), opening_.size(), MSG_NOSIGNAL);
        return fd;
    }

    void Run() {
        std::vector<pollfd> polled(fds_.size());
        while (!stop_) {
            for (size_t i = 0; i < fds_.size(); ++i) polled[i] = pollfd{fds_[i], POLLIN, 0};
            if (poll(polled.data(), polled.size(), 20) <= 0) continue;
            for (size_t i = 0; i < fds_.size(); ++i) {
                if (polled[i].revents == 0) continue;
                char buffer[4096];
                if (fds_[i] >= 0 && recv(fds_[i], buffer, sizeof buffer, MSG_DONTWAIT) > 0)
                    continue;
                if (fds_[i] >= 0) close(fds_[i]);
                ++closed_;
                fds_[i] = Connect(i);
            }
        }
    }

    uint16_t port_;
    std::string opening_;
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> closed_{0};
    std::thread thread_;
};

using MakingRoom = PlainAndTlsSandbox;

// With TLS the flood's connections are handshakes that stall after the first
// bytes of a hello; over plain HTTP they are idle connections.
TEST_P(MakingRoom, AReconnectingFloodLeavesAnOrdinaryClientServed) {
    const auto sandbox = Start({"--max-connections", "16", "--max-connections-per-client", "64"});
    ASSERT_NE(port_, 0);
    // Twice the slots: the probe finds some ahead of it in the listen queue.
    ReconnectingFlood flood(port_, 32, Tls() ? std::string("\x16\x03\x01\x02\x00", 5) : "");
    for (int i = 0; i < 5; ++i) {
        auto ordinary = OpenStream(Tls(), port_, kOrdinaryClient);
        ASSERT_TRUE(ordinary->Send(RawPost("/api/Information", DateQuery())));
        ExpectStreamServed(*ordinary, seconds(5));
        // A kept-alive connection's next request, sent as soon as the reply is
        // in, is not cut either.
        ASSERT_TRUE(ordinary->Send(RawPost("/api/Information", DateQuery())));
        ExpectStreamServed(*ordinary, seconds(5));
    }
    EXPECT_GT(flood.Closed(), 0u) << "room was made by closing the flood's connections";
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, MakingRoom, ::testing::Bool(), PlainOrTls);

}  // namespace
}  // namespace cfdi33::testing
