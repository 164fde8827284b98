#include "core/JsonText.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CFDI33::Internal {

namespace {

using Char = utility::char_t;
using Text = utility::string_t;

// What the library escapes: quote, backslash and the control characters.
// Compared as a code unit, so bytes of multi-byte characters never count and
// wide characters (unsigned on Windows) need no sign test.
constexpr bool NeedsEscape(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c) < 0x20 || c == U('"') || c == U('\\');
}

// The first character from `from` on that needs escaping, or `end`. Narrow
// text is scanned sixteen bytes at a time where the processor allows: a
// document is kilobytes long and a byte-wise test was most of its cost.
const Char* NextToEscape(const Char* from, const Char* end) {
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 1) {
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i last_control = _mm_set1_epi8(0x1F);
        for (; end - from >= 16; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            // max(byte, 0x1F) is 0x1F exactly for the control characters.
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_control), last_control);
            const __m128i hits = _mm_or_si128(
                control,
                _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
            const int mask = _mm_movemask_epi8(hits);
            if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#endif
    while (from != end && !NeedsEscape(*from)) ++from;
    return from;
}

// The library's escapes: the five named control characters and \u00XX for
// the others; everything else as it is.
void AppendEscape(Text& out, Char c) {
    static constexpr Char kHex[] = U("0123456789ABCDEF");
    out += U('\\');
    switch (c) {
        case U('"'): out += U('"'); break;
        case U('\\'): out += U('\\'); break;
        case U('\b'): out += U('b'); break;
        case U('\f'): out += U('f'); break;
        case U('\r'): out += U('r'); break;
        case U('\n'): out += U('n'); break;
        case U('\t'): out += U('t'); break;
        default:
            out += U("u00");
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
    }
}

void AppendEscaped(Text& out, const Text& text) {
    // Room for the escapes too: a document's quotes are a few percent of it,
    // and growing past the reserve would copy the whole text once more.
    out.reserve(out.size() + text.size() + text.size() / 8);
    const Char* from = text.data();
    const Char* const end = from + text.size();
    for (;;) {
        const Char* next = NextToEscape(from, end);
        out.append(from, static_cast<std::size_t>(next - from));
        if (next == end) return;
        AppendEscape(out, *next);
        from = next + 1;
    }
}

void Append(Text& out, const web::json::value& value) {
    switch (value.type()) {
        case web::json::value::String:
            out += U('"');
            AppendEscaped(out, value.as_string());
            out += U('"');
            return;
        case web::json::value::Object: {
            out += U('{');
            bool first = true;
            for (const auto& [key, member] : value.as_object()) {
                if (!first) out += U(',');
                first = false;
                out += U('"');
                AppendEscaped(out, key);
                out += U("\":");
                Append(out, member);
            }
            out += U('}');
            return;
        }
        case web::json::value::Array: {
            out += U('[');
            bool first = true;
            for (const web::json::value& element : value.as_array()) {
                if (!first) out += U(',');
                first = false;
                Append(out, element);
            }
            out += U(']');
            return;
        }
        default:
            // Numbers, booleans and null: short, and the library's own text.
            out += value.serialize();
    }
}

}  // namespace

utility::string_t JsonText(const web::json::value& value) {
    Text out;
    Append(out, value);
    return out;
}

}  // namespace CFDI33::Internal
