/*
 * Owns its message, so the pointer from what() stays valid as long as the unmodified exception
 * lives.
 */
#include "core/RestServiceException.h"

#include <utility>

namespace CFDI33::Internal {

rest_service_exception::rest_service_exception(std::string message, int32_t status_code)
    : code(status_code), message_(std::move(message)) {}

const char* rest_service_exception::what() const noexcept { return message_.c_str(); }

}  // namespace CFDI33::Internal
