// The seal itself: base64 RSA-SHA256 (PKCS#1 v1.5) over the cadena original,
// the digest the authority prescribes for CFDI 3.3 and 4.0, withholdings and
// the fiscal stamp.
#ifndef CFDI33_TOOLS_SEAL_SEALSIGNATURE_H
#define CFDI33_TOOLS_SEAL_SEALSIGNATURE_H

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace cfdi33::seal {

// Throws SealError (credentials) when the key cannot sign.
std::string SignText(EVP_PKEY* key, std::string_view text);

// False also when the seal is not base64.
bool SealVerifies(EVP_PKEY* public_key, std::string_view text, std::string_view seal_base64);

}  // namespace cfdi33::seal

#endif
