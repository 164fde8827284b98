#include "core/Utf8Scan.h"

#include "platform/HostEncoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CFDI33::Internal {

namespace {

bool IsAscii(char c) { return (static_cast<unsigned char>(c) & 0x80U) == 0; }

// Sixteen bytes at a time where the processor allows: their high bits at once.
const char* SkipAscii(const char* from, const char* end) {
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16) {
        const int high_bits =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        if (high_bits != 0) return from + __builtin_ctz(static_cast<unsigned>(high_bits));
    }
#endif
    while (from != end && IsAscii(*from)) ++from;
    return from;
}

}  // namespace

// An ASCII byte is a whole sequence and no part of another, so the text is
// well-formed exactly when each stretch of non-ASCII bytes is.
bool IsWellFormedUtf8(const char* data, std::size_t size) {
    const char* const end = data + size;
    for (const char* from = SkipAscii(data, end); from != end; from = SkipAscii(from, end)) {
        const char* stretch_end = from;
        while (stretch_end != end && !IsAscii(*stretch_end)) ++stretch_end;
        if (!Platform::IsValidUtf8(from, static_cast<std::size_t>(stretch_end - from))) {
            return false;
        }
        from = stretch_end;
    }
    return true;
}

}  // namespace CFDI33::Internal
