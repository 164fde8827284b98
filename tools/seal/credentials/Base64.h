// Base64 as the tax authority's documents carry it (Sello, Certificado).
#ifndef CFDI33_TOOLS_SEAL_BASE64_H
#define CFDI33_TOOLS_SEAL_BASE64_H

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::seal {

std::string EncodeBase64(std::string_view bytes);

// Whitespace is skipped (certificates are often wrapped); nothing when the
// rest is not padded base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace cfdi33::seal

#endif
