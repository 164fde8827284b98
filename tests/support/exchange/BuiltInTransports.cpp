#include "tests/support/exchange/BuiltInTransports.h"

#include "transport/CppRestTransport.h"
#if defined(CFDI33_TESTS_WITH_CURL_TRANSPORT)
#include "transport/CurlTransport.h"
#endif

namespace cfdi33::testing {

namespace {

using CFDI33::Transport::HttpTransport;
using CFDI33::Transport::TransportLimits;

template <class Transport>
std::unique_ptr<HttpTransport> Make(TransportLimits limits) {
    return std::make_unique<Transport>(limits);
}

}  // namespace

const std::vector<TransportUnderTest>& BuiltInTransports() {
    static const std::vector<TransportUnderTest> transports {
#if defined(CFDI33_TESTS_WITH_CURL_TRANSPORT)
        {"Curl", Make<CFDI33::Transport::CurlTransport>, true, true, true},
#endif
            // cpprestsdk's client has no bound on headers and reads no proxy
            // from the environment.
            {"CppRest", Make<CFDI33::Transport::CppRestTransport>, false, true, false},
    };
    return transports;
}

void PrintTo(const TransportUnderTest& transport, std::ostream* out) { *out << transport.name; }

}  // namespace cfdi33::testing
