// Placeholder until the signing module lands.
#include "ZozOriv.h"

extern "C" int32_t ZozOrivature(const char*, const unsigned char*, uint32_t, const unsigned char*,
                                uint32_t, const char*, CFDI33::ZOZOrived* result) {
    result->Status = CFDI33::SIGN_CRYPTO_ERROR;
    result->Message = "signing module not built";
    return result->Status;
}
