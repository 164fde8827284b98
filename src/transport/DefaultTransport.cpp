/*
 * Chooses the HTTP library at build time; one macro picks both the header and the class, so the
 * two must change together.
 */
#include "transport/HttpTransport.h"

#if defined(CFDI33_TRANSPORT_CPPREST)
#include "transport/CppRestTransport.h"
#else
#include "transport/CurlTransport.h"
#endif

namespace CFDI33::Transport {

std::unique_ptr<HttpTransport> MakeDefaultTransport() {
#if defined(CFDI33_TRANSPORT_CPPREST)
    return std::make_unique<CppRestTransport>();
#else
    return std::make_unique<CurlTransport>();
#endif
}

}  // namespace CFDI33::Transport
