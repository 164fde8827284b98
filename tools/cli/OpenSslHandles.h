// Owning handles for the OpenSSL objects the tool uses.
#ifndef CFDI33_CLI_OPENSSLHANDLES_H
#define CFDI33_CLI_OPENSSLHANDLES_H

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace cfdi33cli {

// Deleter for BioHandle. BIO_free releases a single BIO and not a chain, so a handle must own just
// one.
struct BioFree {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
// Freeing drops one reference; the key lives on while another owner holds one.
struct EvpPkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct BignumFree {
    void operator()(BIGNUM* p) const { BN_free(p); }
};
// For buffers that OpenSSL allocates for its caller. OPENSSL_free is a macro, hence the wrapping
// call.
struct OpenSslStringFree {
    void operator()(unsigned char* p) const { OPENSSL_free(p); }
};

using BioHandle = std::unique_ptr<BIO, BioFree>;
using X509Handle = std::unique_ptr<X509, X509Free>;
using EvpPkeyHandle = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using BignumHandle = std::unique_ptr<BIGNUM, BignumFree>;
using OpenSslString = std::unique_ptr<unsigned char, OpenSslStringFree>;

}  // namespace cfdi33cli

#endif
