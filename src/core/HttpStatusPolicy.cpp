/*
 * Maps an HTTP status to the library's code and a message, which decides whether an attempt may be
 * repeated.
 */
#include "core/HttpStatusPolicy.h"

#include <string>

namespace CFDI33::Internal {

StatusCodeInfo HttpStatusToStatus(uint16_t http_status) {
    switch (http_status) {
        case 404: return {TRANSIENT_HTTP_ERROR, "404 Http Not Found"};
        case 408: return {TRANSIENT_HTTP_ERROR, "408 Http Request Timeout"};
        case 503: return {TRANSIENT_HTTP_ERROR, "503 Http Service Unavailable"};
        case 504: return {TRANSIENT_HTTP_ERROR, "504 Http Gateway Timeout"};
        // The number is kept in the text: 500 gives "Http Error code 500".
        default: return {HTTP_ERROR, "Http Error code " + std::to_string(http_status)};
    }
}

}  // namespace CFDI33::Internal
