#include "tests/support/exchange/EmptyBodyService.h"

namespace cfdi33::testing {

EmptyBodyService::EmptyBodyService(const CFDI33::Transport::HttpTransport& transport,
                                   int32_t max_attempts)
    : RestServiceBase(transport, max_attempts, 0) {}

CFDI33::StatusCodeInfo EmptyBodyService::Call(const CFDI33::APIContext& context) {
    int result = 0;
    return Execute(context, U("/api/Stamping"), nullptr, &result);
}

utility::string_t EmptyBodyService::BuildRequestBody(const void*,
                                                     const CFDI33::Platform::HostEncoding&) {
    return U("{}");
}

void EmptyBodyService::ParseResult(const web::json::value&, void*,
                                   const CFDI33::Platform::HostEncoding&) {}

CFDI33::StatusCodeInfo CallEmptyBodyService(const CFDI33::Transport::HttpTransport& transport,
                                            const std::string& base_url, int32_t max_attempts) {
    CFDI33::APIContext context;
    context.ServiceUrl = base_url;
    return EmptyBodyService(transport, max_attempts).Call(context);
}

}  // namespace cfdi33::testing
