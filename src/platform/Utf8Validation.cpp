#include "platform/HostEncoding.h"

#include <cstdint>

namespace CFDI33::Platform {
namespace {

// Length of the well-formed sequence at `i` (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the bytes there are not one.
size_t WellFormedSequenceLength(const unsigned char* bytes, size_t size, size_t i) {
    const unsigned char lead = bytes[i];
    size_t length = 0;
    uint32_t minimum = 0;
    uint32_t code_point = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code_point = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code_point = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code_point = lead & 0x07u;
    } else {
        return 0;
    }
    if (size - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char continuation = bytes[i + k];
        if ((continuation & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (continuation & 0x3Fu);
    }
    if (code_point < minimum || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

bool IsValidUtf8(const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size;) {
        const size_t length = WellFormedSequenceLength(bytes, size, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string ReplaceInvalidUtf8(const char* data, size_t size, const std::string& replacement) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::string output;
    output.reserve(size);
    for (size_t i = 0; i < size;) {
        const size_t length = WellFormedSequenceLength(bytes, size, i);
        if (length == 0) {
            output += replacement;
            // Continuation bytes that follow the bad lead belong to the same
            // broken sequence and get one replacement between them.
            ++i;
            while (i < size && (bytes[i] & 0xC0) == 0x80) ++i;
            continue;
        }
        output.append(data + i, length);
        i += length;
    }
    return output;
}

}  // namespace CFDI33::Platform
