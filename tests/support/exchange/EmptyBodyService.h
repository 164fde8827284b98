// A service that posts "{}" and reads nothing from the reply: every outcome of
// a call is then the exchange's and the transport's own.
#ifndef CFDI33_TESTS_SUPPORT_EMPTYBODYSERVICE_H
#define CFDI33_TESTS_SUPPORT_EMPTYBODYSERVICE_H

#include "core/RestServiceBase.h"

#include <string>

namespace cfdi33::testing {

class EmptyBodyService : public CFDI33::Impl::RestServiceBase {
public:
    explicit EmptyBodyService(const CFDI33::Transport::HttpTransport& transport,
                              int32_t max_attempts = 1);

    // One call to "/api/Stamping" of the context's service.
    CFDI33::StatusCodeInfo Call(const CFDI33::APIContext& context);

protected:
    utility::string_t BuildRequestBody(const void* request,
                                       const CFDI33::Platform::HostEncoding& encoding) override;
    void ParseResult(const web::json::value& reply, void* result,
                     const CFDI33::Platform::HostEncoding& encoding) override;
};

// A call of an EmptyBodyService to the service at `base_url`.
CFDI33::StatusCodeInfo CallEmptyBodyService(const CFDI33::Transport::HttpTransport& transport,
                                            const std::string& base_url, int32_t max_attempts = 1);

}  // namespace cfdi33::testing

#endif
