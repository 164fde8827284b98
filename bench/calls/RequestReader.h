// Reads one HTTP/1.1 request from a socket for the benchmarks' own servers,
// which only ever see the requests of the clients under test.
#ifndef CFDI33_BENCH_CALLS_REQUESTREADER_H
#define CFDI33_BENCH_CALLS_REQUESTREADER_H

#include <optional>
#include <string>

namespace cfdi33::bench {

struct HttpRequest {
    std::string head;  // the request line and the header lines, without the blank line
    std::string body;
};

// Blocks until the head and as many body bytes as its Content-Length says are
// in; without a Content-Length, or with one that is no number, there is no
// body. Empty when the peer closes or the socket fails before that.
std::optional<HttpRequest> ReadRequest(int fd);

// The value of the header `name` in `head`, matched without regard to case,
// or empty.
std::string HeaderValue(const std::string& head, const std::string& name);

}  // namespace cfdi33::bench

#endif
