// The JSON body of a stamping or cancellation request.
#ifndef CFDI33_STAMPING_STAMPREQUESTBODY_H
#define CFDI33_STAMPING_STAMPREQUESTBODY_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

namespace CFDI33::Impl {

web::json::value BuildStampRequestBody(const StampingRequest& request,
                                       const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Impl

#endif
