#include "signer/CertificateFields.h"

#include "handles/OpenSslHandles.h"
#include "signer/SignFailure.h"
#include "signer/SignerBase64.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>

#include <vector>

namespace ZozOriv {
namespace {

using cfdi33::handles::BignumPtr;
using cfdi33::handles::BioPtr;
using cfdi33::handles::OpenSslBytesPtr;
using cfdi33::handles::OpenSslTextPtr;

[[noreturn]] void Fail(const char* message) {
    throw SignFailure(CFDI33::SIGN_CRYPTO_ERROR, message);
}

std::string IssuerName(X509* certificate) {
    // RFC 2253 output without escaping the UTF-8 bytes of non-ASCII values.
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), X509_get_issuer_name(certificate), 0,
                                   XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        Fail("the certificate's issuer name could not be read");
    // The memory BIO keeps ownership of this text and does not NUL-terminate it, so it is copied
    // by length before the BIO goes.
    char* text = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string SerialNumber(X509* certificate) {
    BignumPtr serial(ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr));
    if (!serial) Fail("the certificate's serial number could not be read");
    OpenSslTextPtr decimal(BN_bn2dec(serial.get()));
    if (!decimal) Fail("the certificate's serial number could not be read");
    return decimal.get();
}

std::string CertificateDer(X509* certificate) {
    // With a null pointer here i2d_X509 allocates the buffer itself; the owner below frees it even
    // if the encoding throws.
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) Fail("the certificate could not be encoded");
    const OpenSslBytesPtr owner(der);
    return Base64Encode(der, static_cast<std::size_t>(length));
}

// Gives the number as unsigned big-endian bytes of minimal length in base64: the exponent 65537 is
// 01 00 01, which becomes "AQAB". The BIGNUM must start null so that OpenSSL allocates it, and it
// is then owned here.
std::string RsaParameter(EVP_PKEY* key, const char* name) {
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1)
        Fail("the certificate's key is not an RSA key");
    BignumPtr value(raw);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(BN_num_bytes(value.get())));
    BN_bn2bin(value.get(), bytes.data());
    return Base64Encode(bytes.data(), bytes.size());
}

}  // namespace

CertificateFields ReadCertificateFields(X509* certificate) {
    // A borrowed pointer that lives as long as the certificate and must not be freed.
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
        Fail("the certificate's key is not an RSA key");
    return CertificateFields{IssuerName(certificate), SerialNumber(certificate),
                             CertificateDer(certificate), RsaParameter(key, OSSL_PKEY_PARAM_RSA_N),
                             RsaParameter(key, OSSL_PKEY_PARAM_RSA_E)};
}

}  // namespace ZozOriv
