#include "signer/SignerBase64.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace ZozOriv {

std::string Base64Encode(const unsigned char* data, std::size_t size) {
    if (size == 0) return {};
    if (size > static_cast<std::size_t>(INT_MAX / 4 * 3)) throw std::length_error("base64 input");
    std::string encoded(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), data,
                                        static_cast<int>(size));
    encoded.resize(static_cast<std::size_t>(written));
    return encoded;
}

}  // namespace ZozOriv
