/*
 * Reads an address in one forward pass, building the normalized text as it goes: the scheme, the
 * host, an optional port, then the path. SchemeLength checks the start before anything is built,
 * and the first character that does not fit its part ends the reading with no result. Scheme and
 * host are folded to lower case, while the path keeps its case.
 */
#include "core/PlainHttpAddress.h"

#include <type_traits>

namespace CFDI33::Internal {

namespace {

using Char = utility::char_t;

constexpr unsigned kHighestPort = 65535;

constexpr bool IsAsciiLetter(Char c) {
    return (c >= U('a') && c <= U('z')) || (c >= U('A') && c <= U('Z'));
}

constexpr bool IsDigit(Char c) { return c >= U('0') && c <= U('9'); }

constexpr bool IsHostCharacter(Char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == U('.') || c == U('-');
}

constexpr bool IsPathCharacter(Char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == U('-') || c == U('.') || c == U('_') ||
           c == U('~') || c == U('/');
}

// ASCII in lower case; anything else as '\0', which matches nothing.
char Lower(Char c) {
    // The unsigned cast matters for a signed narrow Char: the byte 0xC3 would compare as -61 and
    // pass as ASCII.
    if (static_cast<std::make_unsigned_t<Char>>(c) > 0x7F) return '\0';
    const auto ascii = static_cast<char>(c);
    return (ascii >= 'A' && ascii <= 'Z') ? static_cast<char>(ascii - 'A' + 'a') : ascii;
}

// The scheme's length when the address starts with "http://" or "https://" in
// any case, or 0.
std::size_t SchemeLength(const Char* at, const Char* end) {
    std::size_t length = 0;
    for (const char expected : {'h', 't', 't', 'p'}) {
        if (at + length == end || Lower(at[length]) != expected) return 0;
        ++length;
    }
    if (at + length != end && Lower(at[length]) == 's') ++length;
    for (const Char expected : {U(':'), U('/'), U('/')}) {
        if (at + length == end || at[length] != expected) return 0;
        ++length;
    }
    return length - 3;
}

}  // namespace

std::optional<PlainHttpAddress> ReadPlainHttpAddress(const utility::string_t& address) {
    const Char* at = address.data();
    const Char* const end = at + address.size();
    const std::size_t scheme_length = SchemeLength(at, end);
    if (scheme_length == 0) return std::nullopt;

    PlainHttpAddress plain;
    for (std::size_t i = 0; i < scheme_length; ++i) plain.url += Lower(at[i]);
    plain.url += "://";
    at += scheme_length + 3;

    while (at != end && IsHostCharacter(*at)) plain.host += Lower(*at++);
    if (plain.host.empty()) return std::nullopt;
    plain.url += plain.host;

    if (at != end && *at == U(':')) {
        plain.url += ':';
        ++at;
        // Refuses a colon without a port, as well as port 0 and leading zeros.
        if (at == end || !IsDigit(*at) || *at == U('0')) return std::nullopt;
        unsigned port = 0;
        for (; at != end && IsDigit(*at); ++at) {
            port = port * 10 + static_cast<unsigned>(*at - U('0'));
            // Checked after each digit, so the number cannot overflow however many follow: 65536
            // stops here at 6553 * 10 + 6.
            if (port > kHighestPort) return std::nullopt;
            plain.url += static_cast<char>(*at);
        }
    }

    if (at == end) {
        plain.url += '/';
        return plain;
    }
    if (*at != U('/')) return std::nullopt;
    for (; at != end; ++at) {
        if (!IsPathCharacter(*at)) return std::nullopt;
        plain.url += static_cast<char>(*at);
    }
    return plain;
}

}  // namespace CFDI33::Internal
