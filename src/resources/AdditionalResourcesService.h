// The information queries of "/api/Information": RFC registry status, exchange
// rates and dates by postal code.
#ifndef CFDI33_RESOURCES_ADDITIONALRESOURCESSERVICE_H
#define CFDI33_RESOURCES_ADDITIONALRESOURCESSERVICE_H

#include "core/RestServiceBase.h"

#include <cstdint>

namespace CFDI33::Impl {

// Execute takes an AdditionalResourcesRequest and a RESTServiceResult.
class AdditionalResourcesService : public RestServiceBase {
public:
    AdditionalResourcesService(const Transport::HttpTransport& transport, int32_t max_attempts,
                               uint32_t retry_delay_ms);

protected:
    utility::string_t BuildRequestBody(const void* request,
                                       const Platform::HostEncoding& encoding) override;
    void ParseResult(const web::json::value& reply, void* result,
                     const Platform::HostEncoding& encoding) override;
};

}  // namespace CFDI33::Impl

#endif
