// Reads a stamping or cancellation reply into the host's result record.
#ifndef CFDI33_STAMPING_STAMPREPLYREADER_H
#define CFDI33_STAMPING_STAMPREPLYREADER_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

namespace CFDI33::Impl {

void ReadStampReply(const web::json::value& reply, StampingRequestResult& result,
                    const Platform::HostEncoding& encoding);

// Reads the whole response list and dispatches on its first element.
void ReadFirstResponse(const web::json::value& reply, StampingRequestResult& result,
                       const Platform::HostEncoding& encoding);

// Appends every element of the response list to ResponseList.
void CopyResponseList(const web::json::value& reply, StampingRequestResult& result,
                      const Platform::HostEncoding& encoding);

void ReadAccountInfo(const web::json::value& reply, StampingRequestResult& result,
                     const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Impl

#endif
