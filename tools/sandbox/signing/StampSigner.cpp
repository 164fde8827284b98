/*
 * Holds a private key with its matching certificate and signs text with them. The pair is either
 * generated, with a certificate signed by its own key, or loaded from bytes and checked to belong
 * together; both routes end in the private constructor, which reads the certificate number once.
 * Failing OpenSSL calls that are checked here go through one helper that turns the library's error
 * queue into an exception.
 */
#include "sandbox/signing/StampSigner.h"

#include "common/Base64Codec.h"
#include "sandbox/signing/CsdCertificate.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <vector>

namespace cfdi33::sandbox {
namespace {

// Ours, not one the authority issued: sandbox stamps must never pass for real ones.
constexpr const char* kGeneratedCertificateNumber = "00001000000900000001";

// Reports the oldest queued OpenSSL error, then empties the queue so that a later failure on this
// thread does not show a stale reason. With nothing queued, the message is the given text alone.
[[noreturn]] void Fail(const std::string& what) {
    unsigned long code = ERR_get_error();
    char reason[256] = "";
    if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    throw std::runtime_error(what + (code != 0 ? std::string(": ") + reason : std::string()));
}

// OpenSSL takes the return value as the password's length, so no terminator is written; -1 refuses
// a password that does not fit the buffer.
int PasswordCallback(char* buffer, int size, int, void* user) {
    const auto* password = static_cast<const std::string*>(user);
    int length = static_cast<int>(password->size());
    if (length > size) return -1;
    password->copy(buffer, password->size());
    return length;
}

// Returns an empty handle on failure and leaves the reporting to the caller.
handles::EvpPkeyPtr ReadKey(const std::string& bytes, const std::string& password) {
    // The BIO reads straight from the string without copying it, so the bytes must outlive it.
    handles::BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    auto* user = const_cast<std::string*>(&password);
    if (bytes.find("-----BEGIN") != std::string::npos)
        return handles::EvpPkeyPtr(
            PEM_read_bio_PrivateKey(bio.get(), nullptr, PasswordCallback, user));
    // For DER, the password alone selects the format: with one, encrypted PKCS#8 is expected, and
    // an unencrypted key is not read.
    if (!password.empty())
        return handles::EvpPkeyPtr(
            d2i_PKCS8PrivateKey_bio(bio.get(), nullptr, PasswordCallback, user));
    return handles::EvpPkeyPtr(d2i_PrivateKey_bio(bio.get(), nullptr));
}

handles::X509Ptr SelfSign(EVP_PKEY* key, const std::string& provider_rfc) {
    handles::X509Ptr certificate(X509_new());
    if (!certificate) Fail("cannot create the stamping certificate");
    // Versions count from zero, so 2 means X.509 v3.
    X509_set_version(certificate.get(), 2);
    const std::string number = kGeneratedCertificateNumber;
    // The serial is made of the ASCII codes of the digits, not of their numeric value: "00001..."
    // becomes the octets 30 30 30 30 31 and so on. The 20 digits give 20 octets.
    handles::BignumPtr serial(BN_bin2bn(reinterpret_cast<const unsigned char*>(number.data()),
                                        static_cast<int>(number.size()), nullptr));
    BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get()));
    // Starting an hour back keeps the certificate valid for a reader whose clock runs somewhat
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 4L * 365 * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    auto add = [name](int nid, const std::string& value) {
        // The first -1 has the length taken from the terminator, the second appends the entry at
        // the end, and 0 starts a new name component.
        X509_NAME_add_entry_by_NID(name, nid, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                                   0);
    };
    add(NID_commonName, "cfdi33-sandbox stamping certificate");
    add(NID_organizationName, "cfdi33-sandbox");
    add(NID_x500UniqueIdentifier, provider_rfc);
    // The issuer name is copied, so the subject must be complete by now. Signing comes last
    // because the signature covers all these fields.
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key);
    if (X509_sign(certificate.get(), key, EVP_sha256()) <= 0)
        Fail("cannot sign the stamping certificate");
    return certificate;
}

}  // namespace

// Members initialise in declaration order, so the number is read from certificate_ after the move;
// the parameter is empty by then. The qualified call is needed because the member function of the
// same name hides the free one.
StampSigner::StampSigner(handles::EvpPkeyPtr key, handles::X509Ptr certificate)
    : key_(std::move(key)),
      certificate_(std::move(certificate)),
      certificate_number_(sandbox::CertificateNumber(certificate_.get())) {}

StampSigner StampSigner::Generate(const std::string& provider_rfc) {
    handles::EvpPkeyPtr key(EVP_RSA_gen(2048));
    if (!key) Fail("cannot generate the stamping key");
    handles::X509Ptr certificate = SelfSign(key.get(), provider_rfc);
    return StampSigner(std::move(key), std::move(certificate));
}

StampSigner StampSigner::Load(const std::string& key_bytes, const std::string& password,
                              const std::string& certificate_bytes) {
    handles::EvpPkeyPtr key = ReadKey(key_bytes, password);
    if (!key) Fail("cannot read the stamping key (wrong format or password)");
    handles::X509Ptr certificate = ParseCertificate(certificate_bytes);
    if (!certificate) Fail("cannot read the stamping certificate");
    // Key and certificate are parsed independently; without this check a mismatched pair would
    // produce stamps that fail against the published certificate.
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        Fail("the stamping key does not belong to the stamping certificate");
    return StampSigner(std::move(key), std::move(certificate));
}

// The first EVP_DigestSign call, without a buffer, only asks for the largest possible size; the
// second signs and stores the actual size, which is the one encoded. A 2048-bit key gives 256
// bytes, or 344 base64 characters.
std::string StampSigner::Sign(std::string_view text) const {
    handles::EvpMdCtxPtr context(EVP_MD_CTX_new());
    size_t size = 0;
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        Fail("cannot sign the stamp");
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSign(context.get(), signature.data(), &size,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        Fail("cannot sign the stamp");
    return tools::EncodeBase64(
        std::string_view(reinterpret_cast<const char*>(signature.data()), size));
}

std::string StampSigner::CertificatePem() const { return CertificateToPem(certificate_.get()); }

}  // namespace cfdi33::sandbox
