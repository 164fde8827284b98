// Owning handles for the OpenSSL objects the project creates.
#ifndef CFDI33_HANDLES_OPENSSLHANDLES_H
#define CFDI33_HANDLES_OPENSSLHANDLES_H

#include "handles/UniqueHandle.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace cfdi33::handles {

// OPENSSL_free is a macro, so it is wrapped to be passed as a template argument.
inline void FreeOpenSslMemory(void* memory) { OPENSSL_free(memory); }

using BioPtr = UniqueHandle<BIO, BIO_free>;
using BignumPtr = UniqueHandle<BIGNUM, BN_free>;
using EvpMdCtxPtr = UniqueHandle<EVP_MD_CTX, EVP_MD_CTX_free>;
using EvpPkeyPtr = UniqueHandle<EVP_PKEY, EVP_PKEY_free>;
using Pkcs12Ptr = UniqueHandle<PKCS12, PKCS12_free>;
using Pkcs8Ptr = UniqueHandle<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>;
using X509Ptr = UniqueHandle<X509, X509_free>;
using X509ExtensionPtr = UniqueHandle<X509_EXTENSION, X509_EXTENSION_free>;
using X509SigPtr = UniqueHandle<X509_SIG, X509_SIG_free>;
// Text and DER bytes OpenSSL allocated for the caller.
using OpenSslTextPtr = UniqueHandle<char, FreeOpenSslMemory>;
using OpenSslBytesPtr = UniqueHandle<unsigned char, FreeOpenSslMemory>;

}  // namespace cfdi33::handles

#endif
