// The characters a JSON string cannot hold as they are: the quote, the
// backslash and the control characters. The body writer escapes them and the
// plain-reply reader stops at them; narrow text is tested sixteen bytes at a
// time where the processor allows.
#ifndef CFDI33_CORE_JSONSPECIALCHARACTERS_H
#define CFDI33_CORE_JSONSPECIALCHARACTERS_H

#include <cpprest/details/basic_types.h>

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CFDI33::Internal {

// Compared as a code unit, so bytes of multi-byte characters never count and
// wide characters (unsigned on Windows) need no sign test.
constexpr bool IsJsonSpecial(utility::char_t c) {
    return static_cast<std::make_unsigned_t<utility::char_t>>(c) < 0x20 || c == U('"') ||
           c == U('\\');
}

#if defined(__SSE2__)
// 0xFF in each byte of `bytes` that IsJsonSpecial.
inline __m128i JsonSpecialBytes(__m128i bytes) {
    // max(byte, 0x1F) is 0x1F exactly for the control characters.
    const __m128i last_control = _mm_set1_epi8(0x1F);
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_control), last_control);
    return _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
}
#endif

}  // namespace CFDI33::Internal

#endif
