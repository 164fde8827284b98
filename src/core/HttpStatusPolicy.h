// How an HTTP reply other than 200 becomes a status: 404, 408, 503 and 504 are
// transient (code 13, retried); every other status is final (code 14).
#ifndef CFDI33_CORE_HTTPSTATUSPOLICY_H
#define CFDI33_CORE_HTTPSTATUSPOLICY_H

#include <CFDI33/CFDI33.h>

#include <cstdint>

namespace CFDI33::Internal {

StatusCodeInfo HttpStatusToStatus(uint16_t http_status);

}  // namespace CFDI33::Internal

#endif
