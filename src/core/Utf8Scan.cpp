#include "core/Utf8Scan.h"

#include "platform/HostEncoding.h"

#include <cstdint>
#include <cstring>

namespace CFDI33::Internal {

namespace {

bool IsAscii(char c) { return (static_cast<unsigned char>(c) & 0x80U) == 0; }

const char* SkipAscii(const char* from, const char* end) {
    for (; end - from >= 8; from += 8) {
        uint64_t word = 0;
        std::memcpy(&word, from, sizeof word);
        if ((word & 0x8080808080808080U) != 0) break;
    }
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
