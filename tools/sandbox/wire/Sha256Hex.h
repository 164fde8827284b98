// Hexadecimal SHA-256, as the wire formats carry document and token digests.
#ifndef CFDI33_TOOLS_SANDBOX_SHA256HEX_H
#define CFDI33_TOOLS_SANDBOX_SHA256HEX_H

#include <string>
#include <string_view>

namespace cfdi33::sandbox {

// Lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);

}  // namespace cfdi33::sandbox

#endif
