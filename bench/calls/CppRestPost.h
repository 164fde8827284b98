// A bare cpprestsdk client posting a fixed body, a fresh client per request as
// the library makes one: it separates the HTTP library's own cost from the
// library's work in the latency comparison.
#ifndef CFDI33_BENCH_CALLS_CPPRESTPOST_H
#define CFDI33_BENCH_CALLS_CPPRESTPOST_H

#include <string>

namespace cfdi33::bench {

// Returns the HTTP status after reading the whole reply, or 0 on a failure.
long CppRestPost(const std::string& url, const std::string& content_type, const std::string& body);

}  // namespace cfdi33::bench

#endif
