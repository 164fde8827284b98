// Owning handles for the OpenSSL objects the module creates.
#ifndef ZOZORIV_OPENSSL_HANDLES_H
#define ZOZORIV_OPENSSL_HANDLES_H

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace ZozOriv {

// Free is a template argument, not a stored pointer, so the deleter has no state and each alias
// below is tied at compile time to the one release function of its type.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter {
    void operator()(T* object) const noexcept { Free(object); }
};

// BIO_free returns an int, while OpenSslDeleter takes only functions returning void; the wrapper
// drops that result.
inline void FreeBio(BIO* bio) { BIO_free(bio); }
// OPENSSL_free is a macro and has no address to pass as a template argument, hence a real function
// around it.
inline void FreeOpenSslText(char* text) { OPENSSL_free(text); }

using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, FreeBio>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpenSslDeleter<BIGNUM, BN_free>>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, OpenSslDeleter<PKCS12, PKCS12_free>>;
using Pkcs8Ptr = std::unique_ptr<PKCS8_PRIV_KEY_INFO,
                                 OpenSslDeleter<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>>;
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using X509SigPtr = std::unique_ptr<X509_SIG, OpenSslDeleter<X509_SIG, X509_SIG_free>>;
using OpenSslTextPtr = std::unique_ptr<char, OpenSslDeleter<char, FreeOpenSslText>>;

}  // namespace ZozOriv

#endif
