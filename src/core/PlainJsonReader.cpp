#include "core/PlainJsonReader.h"

#include "core/JsonSpecialCharacters.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace CFDI33::Internal {

namespace {

using Char = utility::char_t;
using Text = utility::string_t;
using web::json::value;

// The library refuses deeper nesting.
constexpr int kDeepestNesting = 128;

constexpr std::size_t kUsualMembers = 4;

// The library reads its characters as int_type and takes the code unit whose
// value is that of end-of-file (0xFF in narrow text) as the end of the input.
constexpr Char kEndOfInputUnit = static_cast<Char>(std::char_traits<Char>::eof());

// What ends a plain run of string characters: the closing quote, an escape,
// a control character (the library refuses those) or the end-of-input unit.
constexpr bool EndsRun(Char c) { return IsJsonSpecial(c) || c == kEndOfInputUnit; }

const Char* RunEnd(const Char* from, const Char* end) {
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 1) {
        const __m128i end_of_input = _mm_set1_epi8(static_cast<char>(kEndOfInputUnit));
        for (; end - from >= 16; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const int mask = _mm_movemask_epi8(
                _mm_or_si128(JsonSpecialBytes(bytes), _mm_cmpeq_epi8(bytes, end_of_input)));
            if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#endif
    while (from != end && !EndsRun(*from)) ++from;
    return from;
}

// Values are built only once read whole: a default value of the library
// allocates, and a reply has a dozen of them.
class PlainReader {
public:
    explicit PlainReader(const Text& text) : at_(text.data()), end_(text.data() + text.size()) {}

    std::optional<value> Document() {
        SkipSpace();
        std::optional<value> document = Value(0);
        SkipSpace();
        if (at_ != end_) return std::nullopt;
        return document;
    }

private:
    void SkipSpace() {
        while (at_ != end_ &&
               (*at_ == U(' ') || *at_ == U('\n') || *at_ == U('\r') || *at_ == U('\t'))) {
            ++at_;
        }
    }

    std::optional<value> Value(int depth) {
        if (at_ == end_) return std::nullopt;
        switch (*at_) {
            case U('{'): return Object(depth + 1);
            case U('['): return Array(depth + 1);
            case U('"'): {
                Text text;
                bool escaped = false;
                if (!String(text, escaped)) return std::nullopt;
                return value::string(std::move(text), escaped);
            }
            case U('t'):
                return Keyword(U("true")) ? std::optional(value::boolean(true)) : std::nullopt;
            case U('f'):
                return Keyword(U("false")) ? std::optional(value::boolean(false)) : std::nullopt;
            case U('n'): return Keyword(U("null")) ? std::optional(value::null()) : std::nullopt;
            default: return std::nullopt;
        }
    }

    bool Keyword(const Char* word) {
        for (; *word != U('\0'); ++word, ++at_) {
            if (at_ == end_ || *at_ != *word) return false;
        }
        return true;
    }

    // Where the string from `from` on ends, or where it breaks off: a bound of
    // its length, so that its text is sized once.
    const Char* StringEnd(const Char* from) const {
        for (;;) {
            from = RunEnd(from, end_);
            if (from == end_ || *from != U('\\') || end_ - from < 2) return from;
            from += 2;
        }
    }

    // `escaped` tells whether any escape was read, as the library records it.
    bool String(Text& out, bool& escaped) {
        ++at_;
        out.reserve(static_cast<std::size_t>(StringEnd(at_) - at_));
        for (;;) {
            const Char* const run_end = RunEnd(at_, end_);
            out.append(at_, run_end);
            at_ = run_end;
            if (at_ == end_) return false;
            if (*at_ == U('"')) {
                ++at_;
                return true;
            }
            if (*at_ != U('\\') || end_ - at_ < 2) return false;
            Char unescaped{};
            switch (at_[1]) {
                case U('"'): unescaped = U('"'); break;
                case U('\\'): unescaped = U('\\'); break;
                case U('/'): unescaped = U('/'); break;
                case U('b'): unescaped = U('\b'); break;
                case U('f'): unescaped = U('\f'); break;
                case U('n'): unescaped = U('\n'); break;
                case U('r'): unescaped = U('\r'); break;
                case U('t'): unescaped = U('\t'); break;
                default: return false;  // \u and faults
            }
            out += unescaped;
            escaped = true;
            at_ += 2;
        }
    }

    std::optional<value> Object(int depth) {
        if (depth > kDeepestNesting) return std::nullopt;
        ++at_;
        SkipSpace();
        std::vector<std::pair<Text, value>> fields;
        if (at_ != end_ && *at_ == U('}')) {
            ++at_;
            return value::object(std::move(fields));
        }
        // Room for the few members a reply's objects have.
        fields.reserve(kUsualMembers);
        for (;;) {
            if (at_ == end_ || *at_ != U('"')) return std::nullopt;
            Text name;
            bool escaped = false;
            if (!String(name, escaped)) return std::nullopt;
            SkipSpace();
            if (at_ == end_ || *at_ != U(':')) return std::nullopt;
            ++at_;
            SkipSpace();
            std::optional<value> member = Value(depth);
            if (!member) return std::nullopt;
            fields.emplace_back(std::move(name), std::move(*member));
            SkipSpace();
            if (at_ == end_) return std::nullopt;
            if (*at_ == U('}')) {
                ++at_;
                // Sorted by name as the library sorts what it parses.
                return value::object(std::move(fields));
            }
            if (*at_ != U(',')) return std::nullopt;
            ++at_;
            SkipSpace();
        }
    }

    std::optional<value> Array(int depth) {
        if (depth > kDeepestNesting) return std::nullopt;
        ++at_;
        SkipSpace();
        std::vector<value> elements;
        if (at_ != end_ && *at_ == U(']')) {
            ++at_;
            return value::array(std::move(elements));
        }
        for (;;) {
            std::optional<value> element = Value(depth);
            if (!element) return std::nullopt;
            elements.push_back(std::move(*element));
            SkipSpace();
            if (at_ == end_) return std::nullopt;
            if (*at_ == U(']')) {
                ++at_;
                return value::array(std::move(elements));
            }
            if (*at_ != U(',')) return std::nullopt;
            ++at_;
            SkipSpace();
        }
    }

    const Char* at_;
    const Char* const end_;
};

}  // namespace

std::optional<web::json::value> ReadPlainJson(const utility::string_t& text) {
    return PlainReader(text).Document();
}

}  // namespace CFDI33::Internal
