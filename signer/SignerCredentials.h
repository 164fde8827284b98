// The signer's certificate and private key, read from the host's blocks.
#ifndef ZOZORIV_SIGNERCREDENTIALS_H
#define ZOZORIV_SIGNERCREDENTIALS_H

#include "handles/OpenSslHandles.h"

#include <cstdint>

namespace ZozOriv {

struct SignerCredentials {
    cfdi33::handles::X509Ptr Certificate;
    cfdi33::handles::EvpPkeyPtr PrivateKey;
};

// certificate: DER or PEM X.509, or a PKCS#12 bundle when key_size is 0.
// key: DER PKCS#8 EncryptedPrivateKeyInfo, PEM (encrypted or not) or
// unencrypted DER. Throws SignFailure; the key must match the certificate.
SignerCredentials LoadSignerCredentials(const unsigned char* certificate, uint32_t certificate_size,
                                        const unsigned char* key, uint32_t key_size,
                                        const char* password);

}  // namespace ZozOriv

#endif
