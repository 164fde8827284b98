// Byte encodings the wire formats use: base64 for seals and certificates,
// hexadecimal SHA-256 for document and token digests.
#ifndef CFDI33_TOOLS_SANDBOX_ENCODING_H
#define CFDI33_TOOLS_SANDBOX_ENCODING_H

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::sandbox {

std::string EncodeBase64(std::string_view bytes);

// Whitespace is skipped; any other character outside the alphabet, or a bad
// length, gives nullopt.
std::optional<std::string> DecodeBase64(std::string_view text);

std::string Sha256Hex(std::string_view bytes);

}  // namespace cfdi33::sandbox

#endif
