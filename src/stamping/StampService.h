// The stamping and cancellation service: one body for both paths, one reader
// for every reply.
#ifndef CFDI33_STAMPING_STAMPSERVICE_H
#define CFDI33_STAMPING_STAMPSERVICE_H

#include "core/RestServiceBase.h"

namespace CFDI33::Impl {

class StampService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;

protected:
    // request: a StampingRequest.
    utility::string_t BuildRequestBody(const void* request,
                                       const Platform::HostEncoding& encoding) override;
    // result: a StampingRequestResult.
    void ParseResult(const web::json::value& reply, void* result,
                     const Platform::HostEncoding& encoding) override;
};

}  // namespace CFDI33::Impl

#endif
