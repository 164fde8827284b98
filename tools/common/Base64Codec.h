// Base64 (RFC 4648, standard alphabet, padded) as the tax authority's
// documents and the service's wire carry it: seals and certificates. The
// tools share this one codec; the signing module, a DLL of its own, keeps its
// own encoder so it links nothing of the tools.
#ifndef CFDI33_TOOLS_COMMON_BASE64CODEC_H
#define CFDI33_TOOLS_COMMON_BASE64CODEC_H

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::tools {

// On one line, without breaks.
std::string EncodeBase64(std::string_view bytes);

// Whitespace is skipped (certificates are often wrapped). Nothing when no
// symbol is left, when a character is outside the alphabet, when anything but
// padding follows a '=', or when the length is not a multiple of four.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace cfdi33::tools

#endif
