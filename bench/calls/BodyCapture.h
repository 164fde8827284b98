// Records the exact request the library sends, so the libcurl baseline posts
// the same bytes instead of a hand-built imitation.
#ifndef CFDI33_BENCH_CALLS_BODYCAPTURE_H
#define CFDI33_BENCH_CALLS_BODYCAPTURE_H

#include <functional>
#include <string>

namespace cfdi33::bench {

struct CapturedRequest {
    std::string content_type;
    std::string body;
};

// Listens on 127.0.0.1, runs `call` with the listener's base URL, answers the
// first request with a small JSON reply and returns what that request held.
// Throws std::runtime_error when nothing usable arrives.
CapturedRequest CaptureRequest(const std::function<void(const std::string& base_url)>& call);

}  // namespace cfdi33::bench

#endif
