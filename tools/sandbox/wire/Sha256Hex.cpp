/*
 * Hashes the bytes with OpenSSL's one-shot SHA256 and returns the 32-byte digest as 64 characters.
 */
#include "sandbox/wire/Sha256Hex.h"

#include <openssl/sha.h>

#include <array>

namespace cfdi33::sandbox {

std::string Sha256Hex(std::string_view bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        // High nibble first: 0x3f gives "3f".
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace cfdi33::sandbox
