/*
 * Builds certificates in memory with OpenSSL and seals documents with them or with the test CSD
 * from the fixtures. A shape sets the number, RFC, validity, issuer organisation and key usage;
 * the result pairs the DER bytes with the private key, and SealWith needs both from the same
 * certificate.
 */
#include "tests/validation/support/TestCertificates.h"

#include "seal/DocumentSealer.h"
#include "seal/credentials/CsdCredentials.h"
#include "seal/transforms/OriginalStrings.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <openssl/bn.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace cfdi33::testing {
namespace {

// OpenSSL setters return 1 on success. Calls that return a pointer or a length are turned into a
// comparison by the caller first.
void Check(int ok, const char* what) {
    if (ok != 1) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

// The text must stay alive while the pointer is used. It ends in a null byte, which the name
// entries below rely on when they pass a length of -1.
const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.c_str());
}

}  // namespace

TestCertificate MakeTestCertificate(const TestCertificateShape& shape) {
    // A new key on each call, so two certificates of the same shape still have different keys.
    handles::EvpPkeyPtr key(EVP_RSA_gen(2048));
    if (!key) throw std::runtime_error("OpenSSL: no RSA key");
    handles::X509Ptr certificate(X509_new());
    // X.509 versions are counted from zero: 2 means version 3, the one that allows extensions.
    Check(X509_set_version(certificate.get(), 2), "version");
    // The authority's serials are the certificate number's ASCII digits.
    handles::BignumPtr serial(
        BN_bin2bn(Bytes(shape.number), static_cast<int>(shape.number.size()), nullptr));
    Check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr,
          "serial");
    Check(ASN1_TIME_set(X509_getm_notBefore(certificate.get()), shape.not_before) != nullptr,
          "not before");
    Check(ASN1_TIME_set(X509_getm_notAfter(certificate.get()), shape.not_after) != nullptr,
          "not after");

    // The certificate keeps ownership of this name and of the issuer's, so neither is freed here.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    Check(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, Bytes("TEST ISSUER"), -1, -1, 0),
          "CN");
    Check(X509_NAME_add_entry_by_NID(subject, NID_x500UniqueIdentifier, MBSTRING_UTF8,
                                     Bytes(shape.rfc), -1, -1, 0),
          "x500UniqueIdentifier");
    X509_NAME* issuer = X509_get_issuer_name(certificate.get());
    Check(X509_NAME_add_entry_by_txt(issuer, "CN", MBSTRING_UTF8, Bytes("AC TEST"), -1, -1, 0),
          "issuer CN");
    Check(X509_NAME_add_entry_by_txt(issuer, "O", MBSTRING_UTF8, Bytes(shape.issuer_organisation),
                                     -1, -1, 0),
          "issuer O");
    Check(X509_set_pubkey(certificate.get(), key.get()), "public key");

    // A key usage of 0 leaves the extension out altogether, which differs from having one with no
    // bits set.
    if (shape.key_usage != 0) {
        std::string usage = "critical";
        const std::pair<unsigned, const char*> names[] = {
            {KU_DIGITAL_SIGNATURE, "digitalSignature"},
            {KU_NON_REPUDIATION, "nonRepudiation"},
            {KU_KEY_ENCIPHERMENT, "keyEncipherment"},
            {KU_DATA_ENCIPHERMENT, "dataEncipherment"},
            {KU_KEY_AGREEMENT, "keyAgreement"}};
        for (const auto& [bit, name] : names)
            if (shape.key_usage & bit) usage += std::string(",") + name;
        handles::X509ExtensionPtr extension(
            X509V3_EXT_conf_nid(nullptr, nullptr, NID_key_usage, const_cast<char*>(usage.c_str())));
        if (!extension) throw std::runtime_error("OpenSSL: key usage");
        Check(X509_add_ext(certificate.get(), extension.get(), -1), "add key usage");
    }
    // Signing comes last because the signature covers all the fields set above. X509_sign returns
    // the signature's length, 256 bytes for a 2048-bit key, hence the comparison with zero.
    Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0 ? 1 : 0, "sign");

    // Given a null pointer, i2d_X509 allocates the buffer itself; it is copied and then released
    // with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate.get(), &der);
    if (length <= 0) throw std::runtime_error("OpenSSL: DER");
    std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    return TestCertificate{std::move(bytes), std::move(key)};
}

std::string SealWith(const std::string& xml, const TestCertificate& certificate) {
    const auto csd = seal::Certificate::FromFile(certificate.der);
    return seal::SealDocument(xml, csd, certificate.key.get(), seal::SharedOriginalStrings()).xml;
}

std::string SealWithTestCsd(const std::string& xml) {
    const auto csd = seal::Certificate::FromFile(
        ReadValidationFixture("csd/EKU9003173C9_30001000000500003416.cer"));
    const auto key = seal::LoadPrivateKey(
        ReadValidationFixture("csd/EKU9003173C9_30001000000500003416.key"), "12345678a");
    return seal::SealDocument(xml, csd, key.get(), seal::SharedOriginalStrings()).xml;
}

}  // namespace cfdi33::testing
