/*
 * Narrows a JSON number to 32 bits, handling integers and fractions separately.
 */
#include "resources/JsonInt32.h"

#include <cmath>
#include <limits>

namespace CFDI33::Impl {

int32_t JsonNumberToInt32(const web::json::value& value) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const web::json::number& number = value.as_number();
    // Integers are compared while still 64 bits wide: 3000000000 gives 2147483647, not a negative
    // number.
    if (number.is_int64()) {
        const int64_t whole = number.to_int64();
        if (whole < kMin) return kMin;
        if (whole > kMax) return kMax;
        return static_cast<int32_t>(whole);
    }
    if (number.is_uint64()) {
        const uint64_t whole = number.to_uint64();
        return whole > static_cast<uint64_t>(kMax) ? kMax : static_cast<int32_t>(whole);
    }
    // -2.7 gives -2. The range tests must precede the cast, which is undefined for a double that
    // does not fit.
    const double truncated = std::trunc(number.to_double());
    if (truncated <= static_cast<double>(kMin)) return kMin;
    if (truncated >= static_cast<double>(kMax)) return kMax;
    return static_cast<int32_t>(truncated);
}

}  // namespace CFDI33::Impl
