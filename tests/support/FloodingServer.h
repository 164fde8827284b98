#ifndef CFDI33_TESTS_SUPPORT_FLOODINGSERVER_H
#define CFDI33_TESTS_SUPPORT_FLOODINGSERVER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cfdi33::testing {

// What the server sends after reading a request: `head`, then `filler` again
// and again until `filler_bytes` have gone out or the client leaves.
struct Flood {
    std::string head;
    std::string filler;
    std::uint64_t filler_bytes = UINT64_MAX;
    std::chrono::milliseconds pause{0};  // between two fillers: a slow drip
};

// Plain HTTP server on 127.0.0.1 for replies that are too large or never end,
// which a well-behaved server library cannot be made to send. One connection
// at a time, on its own thread.
class FloodingServer {
public:
    explicit FloodingServer(Flood flood);
    ~FloodingServer();
    FloodingServer(const FloodingServer&) = delete;
    FloodingServer& operator=(const FloodingServer&) = delete;

    std::string BaseUrl() const;  // "http://127.0.0.1:PORT"
    std::size_t RequestCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_FLOODINGSERVER_H
