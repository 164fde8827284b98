/*
 * Builds a message by appending to one string and reads it back by cutting pieces off the front of
 * a view. Nothing in the bytes marks a field's type, so reads must mirror the writes.
 */
#include "cli/batch/ChannelMessage.h"

#include <cstring>
#include <stdexcept>

namespace cfdi33::cli {

MessageWriter& MessageWriter::Byte(std::uint8_t value) {
    bytes_.push_back(static_cast<char>(value));
    return *this;
}

// Widened to 64 bits and copied in the host's own byte order, so both ends must run on the same
// kind of machine.
MessageWriter& MessageWriter::Count(size_t value) {
    const std::uint64_t wide = value;
    bytes_.append(reinterpret_cast<const char*>(&wide), sizeof wide);
    return *this;
}

MessageWriter& MessageWriter::Text(std::string_view text) {
    Count(text.size());
    bytes_.append(text);
    return *this;
}

std::string_view MessageReader::Take(size_t size) {
    if (size > bytes_.size()) throw std::runtime_error("a worker's message ended early");
    const std::string_view taken = bytes_.substr(0, size);
    bytes_.remove_prefix(size);
    return taken;
}

std::uint8_t MessageReader::Byte() { return static_cast<std::uint8_t>(Take(1).front()); }

size_t MessageReader::Count() {
    std::uint64_t wide = 0;
    std::memcpy(&wide, Take(sizeof wide).data(), sizeof wide);
    return static_cast<size_t>(wide);
}

std::string MessageReader::Text() { return std::string(Take(Count())); }

}  // namespace cfdi33::cli
