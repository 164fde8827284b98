// The seal itself: base64 RSA (PKCS#1 v1.5) over the cadena original, with
// the digest the authority prescribes for the document's kind.
#ifndef CFDI33_TOOLS_SEAL_SEALSIGNATURE_H
#define CFDI33_TOOLS_SEAL_SEALSIGNATURE_H

#include "seal/xml/DocumentLayout.h"

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace cfdi33::seal {

// Throws SealError (credentials) when the key cannot sign.
std::string SignText(EVP_PKEY* key, std::string_view text, SealDigest digest);

// False also when the seal is not base64.
bool SealVerifies(EVP_PKEY* public_key, std::string_view text, std::string_view seal_base64,
                  SealDigest digest);

}  // namespace cfdi33::seal

#endif
