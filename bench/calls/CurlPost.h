// The baseline client: libcurl posting a body with a new connection per
// request, the connection policy the library follows.
#ifndef CFDI33_BENCH_CALLS_CURLPOST_H
#define CFDI33_BENCH_CALLS_CURLPOST_H

#include <string>

namespace cfdi33::bench {

// Posts `body` and reads the whole reply, into `reply` when it is given.
// Returns the HTTP status, or 0 when the transfer failed.
long CurlPost(const std::string& url, const std::string& content_type, const std::string& body,
              std::string* reply = nullptr);

}  // namespace cfdi33::bench

#endif
