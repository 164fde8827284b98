#include "tests/support/SelfSignedCertificate.h"

#include "handles/OpenSslHandles.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace cfdi33::testing {

namespace {

using handles::BignumPtr;
using handles::BioPtr;
using handles::EvpPkeyPtr;
using handles::X509ExtensionPtr;
using handles::X509Ptr;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, so key identifiers are worked out from
    // the certificate itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509ExtensionPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    Check(ext != nullptr, "extension");
    Check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

// The writer takes void* so that one helper serves certificate and key; each lambda casts back to
// the type passed as object.
std::string ToPem(int (*write)(BIO*, void*), void* object) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    Check(bio != nullptr && write(bio.get(), object) == 1, "PEM encoding");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO and is not null-terminated, so it is copied by size before bio
    // goes out of scope.
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace

SelfSignedCertificate GenerateSelfSignedCertificate(const std::string& ip) {
    CertificateShape shape;
    shape.common_name = ip;
    shape.subject_alt_name = "IP:" + ip;
    return GenerateSelfSignedCertificate(shape);
}

SelfSignedCertificate GenerateSelfSignedCertificate(const CertificateShape& shape) {
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");

    X509Ptr cert(X509_new());
    Check(cert != nullptr, "X509_new");
    // X.509 numbers versions from zero, so 2 means v3, which extensions require.
    Check(X509_set_version(cert.get(), 2) == 1, "version");

    BignumPtr serial(BN_new());
    // The top bit is forced to one, so the serial has exactly 64 bits and is never zero.
    Check(serial != nullptr && BN_rand(serial.get(), 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) == 1,
          "serial");
    Check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");

    Check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), shape.not_before) != nullptr,
          "notBefore");
    Check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), shape.not_after) != nullptr, "notAfter");

    X509_NAME* name = X509_get_subject_name(cert.get());
    Check(X509_NAME_add_entry_by_txt(
              name, "CN", MBSTRING_ASC,
              reinterpret_cast<const unsigned char*>(shape.common_name.c_str()), -1, -1, 0) == 1,
          "subject");
    // name points into the certificate, so the CN added through it is already the subject; using
    // it as issuer too makes the two equal.
    Check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
    Check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // Must follow the subject key identifier, which keyid is copied from; that one in turn hashes
    // the public key, so the key has to be set before both.
    AddExtension(cert.get(), NID_authority_key_identifier, "keyid:always");
    if (!shape.subject_alt_name.empty()) {
        AddExtension(cert.get(), NID_subject_alt_name, shape.subject_alt_name);
    }

    // Comes after every field and extension, because the signature covers them. X509_sign returns
    // the signature's size, hence the test for > 0.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    SelfSignedCertificate result;
    result.certificate_pem = ToPem(
        [](BIO* bio, void* object) { return PEM_write_bio_X509(bio, static_cast<X509*>(object)); },
        cert.get());
    result.private_key_pem = ToPem(
        [](BIO* bio, void* object) {
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(object), nullptr, nullptr,
                                            0, nullptr, nullptr);
        },
        key.get());
    return result;
}

}  // namespace cfdi33::testing
