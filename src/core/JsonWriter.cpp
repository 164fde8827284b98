#include "core/JsonWriter.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CFDI33::Internal {

namespace {

using Char = utility::char_t;
using Text = utility::string_t;

// The longest escape, \u00XX.
constexpr std::size_t kLongestEscape = 6;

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
// the others. Returns how many characters it wrote.
std::size_t WriteEscape(Char* at, Char c) {
    static constexpr Char kHex[] = U("0123456789ABCDEF");
    at[0] = U('\\');
    switch (c) {
        case U('"'): at[1] = U('"'); return 2;
        case U('\\'): at[1] = U('\\'); return 2;
        case U('\b'): at[1] = U('b'); return 2;
        case U('\f'): at[1] = U('f'); return 2;
        case U('\r'): at[1] = U('r'); return 2;
        case U('\n'): at[1] = U('n'); return 2;
        case U('\t'): at[1] = U('t'); return 2;
        default:
            at[1] = U('u');
            at[2] = U('0');
            at[3] = U('0');
            at[4] = kHex[(c >> 4) & 0xF];
            at[5] = kHex[c & 0xF];
            return kLongestEscape;
    }
}

// The text is copied in runs between escapes straight into the output, which
// is sized once for the text and a few percent of escapes and grows only for
// text that is mostly escapes.
void AppendEscaped(Text& out, const Char* from, const Char* const end) {
    const auto length = static_cast<std::size_t>(end - from);
    std::size_t used = out.size();
    out.resize(used + length + length / 8 + kLongestEscape);
    for (;;) {
        const Char* const next = NextToEscape(from, end);
        const auto run = static_cast<std::size_t>(next - from);
        if (out.size() - used < run + kLongestEscape) {
            out.resize(std::max(2 * out.size(), used + run + kLongestEscape));
        }
        std::char_traits<Char>::copy(&out[used], from, run);
        used += run;
        if (next == end) break;
        used += WriteEscape(&out[used], *next);
        from = next + 1;
    }
    out.resize(used);
}

}  // namespace

void JsonWriter::BeginObject() {
    BeforeValue();
    text_ += U('{');
    after_value_ = false;
}

void JsonWriter::EndObject() {
    text_ += U('}');
    after_value_ = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text_ += U('[');
    after_value_ = false;
}

void JsonWriter::EndArray() {
    text_ += U(']');
    after_value_ = true;
}

void JsonWriter::Key(const utility::char_t* name) {
    BeforeValue();
    text_ += U('"');
    AppendEscaped(text_, name, name + std::char_traits<Char>::length(name));
    text_ += U("\":");
    after_value_ = false;
}

void JsonWriter::String(const utility::string_t& text) { String(text.data(), text.size()); }

void JsonWriter::String(const utility::char_t* text) {
    String(text, std::char_traits<Char>::length(text));
}

void JsonWriter::String(const utility::char_t* text, std::size_t size) {
    BeforeValue();
    text_ += U('"');
    AppendEscaped(text_, text, text + size);
    text_ += U('"');
    after_value_ = true;
}

utility::string_t JsonWriter::Take() {
    after_value_ = false;
    return std::exchange(text_, Text());
}

void JsonWriter::BeforeValue() {
    if (after_value_) text_ += U(',');
}

}  // namespace CFDI33::Internal
