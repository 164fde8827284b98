#ifndef CFDI33_TESTS_SUPPORT_RECORDINGPROXY_H
#define CFDI33_TESTS_SUPPORT_RECORDINGPROXY_H

#include "tests/support/RecordedRequest.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cfdi33::testing {

// Forward HTTP proxy on Host() that records absolute-form requests
// ("POST http://127.0.0.1:PORT/path HTTP/1.1", headers incl. proxy-authorization as
// received), forwards them to a loopback origin and relays the reply. Any other origin,
// or an origin that fails, gets a 502. Built with a required proxy-authorization
// value, it answers every request that does not carry it with a 407 challenge
// for Basic credentials (recorded like the others) and forwards only the rest.
class RecordingProxy {
public:
    explicit RecordingProxy(std::string required_authorization = "");
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    // 127.0.0.1; on Windows 127.0.0.2, because wine's WinHTTP writes a wrong
    // request line to a proxy on the server's own address.
    static const char* Host();
    uint16_t Port() const;
    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_RECORDINGPROXY_H
