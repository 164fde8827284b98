#include "tests/support/FloodingServer.h"

#include "common/AsciiLower.h"
#include "handles/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace cfdi33::testing {

namespace {

constexpr int kPollMs = 50;

// Waits for `events` on the socket, giving up when the server stops.
bool WaitFor(int fd, short events, const std::atomic<bool>& stop) {
    // A hang-up or socket error also makes poll return a positive count; the recv or send that
    // follows then reports it.
    pollfd ready{fd, events, 0};
    while (!stop) {
        const int n = ::poll(&ready, 1, kPollMs);
        if (n > 0) return true;
        if (n < 0) return false;
    }
    return false;
}

// Gives 0 when the field is absent, so such a request ends with its head. The 17 is the length of
// the searched text, line break included; stoul skips the space after the colon.
std::size_t ContentLength(const std::string& head) {
    const std::string lower = tools::AsciiLower(head);
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::stoul(lower.substr(at + 17));
}

// The whole request: its head, then as many bytes as its Content-Length says.
bool ReadRequest(int fd, const std::atomic<bool>& stop) {
    std::string data;
    char chunk[16384];
    std::size_t head_end = std::string::npos;
    // The 4 is the blank line's "\r\n\r\n". With the head ending at 50 and a Content-Length of 10,
    // reading goes on until 64 bytes are in.
    while (head_end == std::string::npos || data.size() < head_end + 4 + ContentLength(data)) {
        if (!WaitFor(fd, POLLIN, stop)) return false;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        data.append(chunk, static_cast<std::size_t>(n));
        // Searches all data so far, so a terminator split between two chunks is still found.
        if (head_end == std::string::npos) head_end = data.find("\r\n\r\n");
    }
    return true;
}

// A pause of 120 ms becomes sleeps of about 50, 50 and 20 ms, with the flag checked before each. A
// zero pause returns true at once.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::atomic<bool>& stop) {
    const auto end = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < end) {
        if (stop) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            end - std::chrono::steady_clock::now(), std::chrono::milliseconds(kPollMs)));
    }
    return true;
}

bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd, POLLOUT, stop)) return false;
        // MSG_NOSIGNAL makes a send to a departed client fail with an error instead of raising
        // SIGPIPE, which would end the test process. A partial send resumes at the new offset.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

struct FloodingServer::Impl {
    explicit Impl(Flood flood_to_send) : flood(std::move(flood_to_send)), listener(Listen()) {}

    static handles::UniqueFd Listen() {
        handles::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
        if (fd.Get() < 0) throw std::runtime_error("socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one; Port() asks the socket which it got.
        address.sin_port = 0;
        if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd.Get(), 16) != 0)
            throw std::runtime_error("bind/listen on 127.0.0.1");
        return fd;
    }

    uint16_t Port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }

    void Serve() {
        while (WaitFor(listener.Get(), POLLIN, stop)) {
            const handles::UniqueFd client(::accept(listener.Get(), nullptr, nullptr));
            if (client.Get() < 0) continue;
            if (!ReadRequest(client.Get(), stop)) continue;
            // Counted before the reply starts, so a client that has seen any reply byte is already
            // included.
            ++requests;
            if (!SendAll(client.Get(), flood.head, stop)) continue;
            // The total grows by whole fillers and may overshoot: filler_bytes of 10 with a 4-byte
            // filler sends 12.
            for (std::uint64_t sent = 0; sent < flood.filler_bytes; sent += flood.filler.size()) {
                if (!PauseUnlessStopped(flood.pause, stop)) break;
                if (!SendAll(client.Get(), flood.filler, stop)) break;
            }
        }
    }

    const Flood flood;
    const handles::UniqueFd listener;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> requests{0};
    std::thread thread;
};

FloodingServer::FloodingServer(Flood flood) : impl_(std::make_unique<Impl>(std::move(flood))) {
    // Started only once Impl is fully built, since Serve uses its listener, flag and counter
    // straight away.
    impl_->thread = std::thread([impl = impl_.get()] { impl->Serve(); });
}

FloodingServer::~FloodingServer() {
    // The flag must be set before the join, or Serve would go on waiting for clients and the join
    // would not return.
    impl_->stop = true;
    impl_->thread.join();
}

std::string FloodingServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->Port());
}

std::size_t FloodingServer::RequestCount() const { return impl_->requests; }

}  // namespace cfdi33::testing
