#include "platform/HostEncoding.h"

#include "utf8/WellFormedUtf8.h"

namespace CFDI33::Platform {

bool IsValidUtf8(const char* data, size_t size) {
    return !cfdi33::utf8::FirstIllFormedByte(std::string_view(data, size)).has_value();
}

std::string ReplaceInvalidUtf8(const char* data, size_t size, const std::string& replacement) {
    const std::string_view text(data, size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::string output;
    output.reserve(size);
    for (size_t i = 0; i < size;) {
        const size_t length = cfdi33::utf8::WellFormedSequenceLength(text, i);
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
