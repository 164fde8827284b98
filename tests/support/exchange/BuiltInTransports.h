// Every HTTP transport built into the library, for suites that run each
// transport case once per transport. What a transport cannot do is said here,
// once, so that a case skips it by asking rather than by the build's choice.
#ifndef CFDI33_TESTS_SUPPORT_BUILTINTRANSPORTS_H
#define CFDI33_TESTS_SUPPORT_BUILTINTRANSPORTS_H

#include "transport/HttpTransport.h"

#include <memory>
#include <ostream>
#include <vector>

namespace cfdi33::testing {

struct TransportUnderTest {
    const char* name;
    std::unique_ptr<CFDI33::Transport::HttpTransport> (*make)(
        CFDI33::Transport::TransportLimits limits);
    bool bounds_headers;           // a reply's headers end at a size limit
    bool bounds_attempt;           // a reply that keeps dripping ends at attempt_timeout
    bool reads_proxy_environment;  // http_proxy and its kind apply without an explicit proxy
};

const std::vector<TransportUnderTest>& BuiltInTransports();

void PrintTo(const TransportUnderTest& transport, std::ostream* out);

}  // namespace cfdi33::testing

#endif
