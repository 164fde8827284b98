/*
 * Adapts the untyped request and result pointers of the service interface to the typed functions
 * that write a stamping body and read its reply.
 */
#include "stamping/StampService.h"

#include "stamping/StampReplyReader.h"
#include "stamping/StampRequestBody.h"

namespace CFDI33::Impl {

utility::string_t StampService::BuildRequestBody(const void* request,
                                                 const Platform::HostEncoding& encoding) {
    // The cast is unchecked: the pointer must really address a StampingRequest.
    return StampRequestBodyText(*static_cast<const StampingRequest*>(request), encoding);
}

void StampService::ParseResult(const web::json::value& reply, void* result,
                               const Platform::HostEncoding& encoding) {
    ReadStampReply(reply, *static_cast<StampingRequestResult*>(result), encoding);
}

}  // namespace CFDI33::Impl
