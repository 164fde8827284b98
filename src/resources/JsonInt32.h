// A JSON number as a 32-bit signed integer.
#ifndef CFDI33_RESOURCES_JSONINT32_H
#define CFDI33_RESOURCES_JSONINT32_H

#include <cpprest/json.h>

#include <cstdint>

namespace CFDI33::Impl {

// A fraction is cut toward zero; a value beyond the 32-bit range is held at
// the nearest end of it instead of wrapping. Raises the JSON library's
// "not a number" for any other kind of value.
int32_t JsonNumberToInt32(const web::json::value& value);

}  // namespace CFDI33::Impl

#endif
