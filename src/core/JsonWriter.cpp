#include "core/JsonWriter.h"

#include "core/JsonSpecialCharacters.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace CFDI33::Internal {

namespace {

using Char = utility::char_t;
using Text = utility::string_t;

// The longest escape, \u00XX.
constexpr std::size_t kLongestEscape = 6;

// The second character of the library's two-character escapes, by the
// character escaped; 0 where it writes \u00XX instead.
constexpr auto kNamedEscapes = [] {
    std::array<char, 0x5D> named{};
    named['"'] = '"';
    named['\\'] = '\\';
    named['\b'] = 'b';
    named['\f'] = 'f';
    named['\r'] = 'r';
    named['\n'] = 'n';
    named['\t'] = 't';
    return named;
}();

// Writes the escape of a character that needs one and returns its length. A
// table rather than a switch, whose jump the processor mispredicted on many of
// a document's escapes.
std::size_t WriteEscape(Char* at, Char c) {
    static constexpr Char kHex[] = U("0123456789ABCDEF");
    const auto code = static_cast<std::size_t>(static_cast<std::make_unsigned_t<Char>>(c));
    at[0] = U('\\');
    if (const char named = code < kNamedEscapes.size() ? kNamedEscapes[code] : '\0'; named != 0) {
        at[1] = static_cast<Char>(named);
        return 2;
    }
    at[1] = U('u');
    at[2] = U('0');
    at[3] = U('0');
    at[4] = kHex[(code >> 4) & 0xF];
    at[5] = kHex[code & 0xF];
    return kLongestEscape;
}

// Narrow text goes sixteen bytes at a time where the processor allows: each
// block is stored whole and the output advanced only past the bytes before
// its first character to escape, so that a document, kilobytes long with a
// quote every few dozen bytes, costs a few instructions a block. The output is
// sized once for the text and a few percent of escapes and grows only for text
// that is mostly escapes.
void AppendEscaped(Text& out, const Char* from, const Char* const end) {
    constexpr std::size_t kBlock = 16;
    constexpr std::size_t kRoomPerStep = kBlock + kLongestEscape;
    const auto length = static_cast<std::size_t>(end - from);
    std::size_t used = out.size();
    out.resize(used + length + length / 8 + kRoomPerStep);
    for (;;) {
        if (out.size() - used < kRoomPerStep) out.resize(2 * out.size() + kRoomPerStep);
        Char* const to = &out[used];
#if defined(__SSE2__)
        if constexpr (sizeof(Char) == 1) {
            if (static_cast<std::size_t>(end - from) >= kBlock) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
                const auto mask = static_cast<unsigned>(_mm_movemask_epi8(JsonSpecialBytes(bytes)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
                if (mask == 0) {
                    from += kBlock;
                    used += kBlock;
                    continue;
                }
                const auto plain = static_cast<std::size_t>(__builtin_ctz(mask));
                used += plain + WriteEscape(to + plain, from[plain]);
                from += plain + 1;
                continue;
            }
        }
#endif
        if (from == end) break;
        if (IsJsonSpecial(*from)) {
            used += WriteEscape(to, *from);
        } else {
            *to = *from;
            ++used;
        }
        ++from;
    }
    out.resize(used);
}

}  // namespace

void JsonWriter::Reserve(std::size_t characters) { text_.reserve(text_.size() + characters); }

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

void JsonWriter::Key(std::basic_string_view<utility::char_t> name) {
    BeforeValue();
    text_ += U('"');
    AppendEscaped(text_, name.data(), name.data() + name.size());
    text_ += U("\":");
    after_value_ = false;
}

void JsonWriter::String(std::basic_string_view<utility::char_t> text) {
    BeforeValue();
    text_ += U('"');
    AppendEscaped(text_, text.data(), text.data() + text.size());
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
