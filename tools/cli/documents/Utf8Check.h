// Documents go to the service as UTF-8; a byte that is not part of a valid
// UTF-8 sequence is named before anything is sent.
#ifndef CFDI33_TOOLS_CLI_UTF8CHECK_H
#define CFDI33_TOOLS_CLI_UTF8CHECK_H

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::cli {

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF included).
std::optional<size_t> FirstInvalidUtf8(std::string_view text);

// Raises CliFailure (local error) naming the file and the offset.
void RequireUtf8(const std::string& file, std::string_view text);

}  // namespace cfdi33::cli

#endif
