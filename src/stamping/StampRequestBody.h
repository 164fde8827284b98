// The JSON text of a stamping or cancellation request's body.
#ifndef CFDI33_STAMPING_STAMPREQUESTBODY_H
#define CFDI33_STAMPING_STAMPREQUESTBODY_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/details/basic_types.h>

namespace CFDI33::Impl {

utility::string_t StampRequestBodyText(const StampingRequest& request,
                                       const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Impl

#endif
