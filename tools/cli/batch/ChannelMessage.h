// The bytes of one message between the tool and a worker process: a message
// is built from bytes, counts and strings (a string is its length, 8 bytes,
// then its bytes) and read back in the same order.
#ifndef CFDI33_TOOLS_CLI_CHANNELMESSAGE_H
#define CFDI33_TOOLS_CLI_CHANNELMESSAGE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace cfdi33::cli {

class MessageWriter {
public:
    MessageWriter& Byte(std::uint8_t value);
    MessageWriter& Count(size_t value);
    MessageWriter& Text(std::string_view text);
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Throws std::runtime_error when the message ends before what is read.
class MessageReader {
public:
    explicit MessageReader(std::string_view bytes) : bytes_(bytes) {}
    std::uint8_t Byte();
    size_t Count();
    std::string Text();

private:
    std::string_view Take(size_t size);

    std::string_view bytes_;
};

}  // namespace cfdi33::cli

#endif
