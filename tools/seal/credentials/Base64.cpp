/*
 * Converts between bytes and base64 text with OpenSSL's block functions, correcting the lengths
 * they report so that decoding gives back exactly the bytes that were encoded.
 */
#include "credentials/Base64.h"

#include <openssl/evp.h>

#include <cctype>

namespace cfdi33::seal {

std::string EncodeBase64(std::string_view bytes) {
    // Four characters per started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
    if (compact.empty() || compact.size() % 4 != 0) return std::nullopt;
    std::string bytes(compact.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(compact.data()),
                                       static_cast<int>(compact.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "TWE=" yields 3, and taking off one '=' leaves
    // the 2 bytes "Ma".
    size_t padding = 0;
    if (compact.back() == '=') ++padding;
    if (compact[compact.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

}  // namespace cfdi33::seal
