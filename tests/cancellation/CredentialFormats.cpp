#include "tests/cancellation/CredentialFormats.h"

#include "handles/OpenSslHandles.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace cfdi33::testing {
namespace {

using Bio = cfdi33::handles::BioPtr;
using Key = cfdi33::handles::EvpPkeyPtr;
using Certificate = cfdi33::handles::X509Ptr;

void Require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// Reads straight from data without a copy, so the string must outlive the BIO.
Bio ReadBio(const std::string& data) {
    return Bio(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
}

// The pointer belongs to the BIO, so the bytes are copied; the explicit length keeps zero bytes,
// which DER output may hold.
std::string Contents(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

Key DecryptedKey(const Csd& csd) {
    Bio bio = ReadBio(csd.Key);
    // With a null callback OpenSSL takes the last argument as a zero-terminated password.
    Key key(d2i_PKCS8PrivateKey_bio(bio.get(), nullptr, nullptr,
                                    const_cast<char*>(csd.Password.c_str())));
    Require(key != nullptr, "fixture key does not decrypt");
    return key;
}

Certificate ParsedCertificate(const Csd& csd) {
    // d2i_X509 moves the pointer it is given, hence a local one.
    const unsigned char* cursor = csd.CertificateData();
    Certificate certificate(d2i_X509(nullptr, &cursor, static_cast<long>(csd.Certificate.size())));
    Require(certificate != nullptr, "fixture certificate does not parse");
    return certificate;
}

}  // namespace

std::string PemCertificate(const Csd& csd) {
    Bio out(BIO_new(BIO_s_mem()));
    Require(PEM_write_bio_X509(out.get(), ParsedCertificate(csd).get()) == 1, "PEM certificate");
    return Contents(out.get());
}

// Decrypts with the fixture's password and encrypts anew under new_password, which is then the one
// that opens the result.
std::string PemEncryptedKey(const Csd& csd, const std::string& new_password) {
    Bio out(BIO_new(BIO_s_mem()));
    Require(PEM_write_bio_PKCS8PrivateKey(out.get(), DecryptedKey(csd).get(), EVP_aes_256_cbc(),
                                          nullptr, 0, nullptr,
                                          const_cast<char*>(new_password.c_str())) == 1,
            "PEM encrypted key");
    return Contents(out.get());
}

std::string PemPlainKey(const Csd& csd) {
    Bio out(BIO_new(BIO_s_mem()));
    // The null cipher leaves the key unencrypted.
    Require(PEM_write_bio_PrivateKey(out.get(), DecryptedKey(csd).get(), nullptr, nullptr, 0,
                                     nullptr, nullptr) == 1,
            "PEM key");
    return Contents(out.get());
}

std::string DerPlainKey(const Csd& csd) {
    Bio out(BIO_new(BIO_s_mem()));
    Require(i2d_PKCS8PrivateKey_bio(out.get(), DecryptedKey(csd).get(), nullptr, nullptr, 0,
                                    nullptr, nullptr) == 1,
            "DER key");
    return Contents(out.get());
}

std::string Pkcs12Bundle(const Csd& csd, const std::string& bundle_password) {
    Key key = DecryptedKey(csd);
    Certificate certificate = ParsedCertificate(csd);
    // The bundle does not take over the key or certificate, so both handles still free their own;
    // the zeros ask for OpenSSL's defaults.
    cfdi33::handles::Pkcs12Ptr bundle(PKCS12_create(bundle_password.c_str(), "csd", key.get(),
                                                    certificate.get(), nullptr, 0, 0, 0, 0, 0));
    Require(bundle != nullptr, "PKCS#12 bundle");
    Bio out(BIO_new(BIO_s_mem()));
    Require(i2d_PKCS12_bio(out.get(), bundle.get()) == 1, "PKCS#12 encoding");
    return Contents(out.get());
}

KeyPair EcSelfSignedPair() {
    Key key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "EC key");
    Certificate certificate(X509_new());
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 7);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    // Valid for one hour from the moment of the call.
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("EC signer"), -1, -1, 0);
    // A self-signed certificate names its subject as issuer.
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    // Signing comes last, since it covers the fields set above; X509_sign returns the signature's
    // length, so success is any value above 0.
    Require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "EC certificate");

    KeyPair pair;
    Bio cert_out(BIO_new(BIO_s_mem()));
    Require(i2d_X509_bio(cert_out.get(), certificate.get()) == 1, "EC certificate DER");
    pair.Certificate = Contents(cert_out.get());
    Bio key_out(BIO_new(BIO_s_mem()));
    Require(i2d_PKCS8PrivateKey_bio(key_out.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                    nullptr) == 1,
            "EC key DER");
    pair.Key = Contents(key_out.get());
    return pair;
}

}  // namespace cfdi33::testing
