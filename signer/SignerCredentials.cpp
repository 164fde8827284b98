#include "signer/SignerCredentials.h"

#include "signer/SignFailure.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <climits>
#include <cstring>
#include <string_view>

namespace ZozOriv {
namespace {

using CFDI33::SIGN_CERTIFICATE_UNREADABLE;
using CFDI33::SIGN_KEY_MISMATCH;
using CFDI33::SIGN_KEY_UNREADABLE;
using cfdi33::handles::BioPtr;
using cfdi33::handles::EvpPkeyPtr;
using cfdi33::handles::Pkcs12Ptr;
using cfdi33::handles::Pkcs8Ptr;
using cfdi33::handles::X509Ptr;
using cfdi33::handles::X509SigPtr;

// Leading blanks and line breaks are skipped, so "\r\n-----BEGIN" still counts as PEM. Empty or
// all-blank data gives npos and false, and data shorter than the marker is false too because
// substr stops at the end.
bool IsPem(const unsigned char* data, uint32_t size) {
    static constexpr std::string_view kPemStart = "-----BEGIN";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text.substr(first, kPemStart.size()) == kPemStart;
}

// The BIO reads the caller's bytes in place, so data must outlive it. The size check comes before
// the cast because BIO_new_mem_buf treats a negative length as "measure with strlen": 4294967295
// would become -1 and read past the block.
BioPtr MemoryBio(const unsigned char* data, uint32_t size) {
    if (size > static_cast<uint32_t>(INT_MAX)) return nullptr;
    return BioPtr(BIO_new_mem_buf(data, static_cast<int>(size)));
}

// Hands OpenSSL the host's password; OpenSSL must never fall back to asking a
// terminal for one.
int PasswordCallback(char* buffer, int size, int, void* password) {
    const std::size_t length = std::strlen(static_cast<const char*>(password));
    // A password longer than OpenSSL's buffer is refused rather than cut short. The copy carries
    // no terminating null, since OpenSSL goes by the returned length.
    if (size < 0 || length > static_cast<std::size_t>(size)) return -1;
    std::memcpy(buffer, password, length);
    return static_cast<int>(length);
}

// Null means "not an X.509 certificate", not yet an error: ReadCredentials may still try the same
// bytes as PKCS#12.
X509Ptr ReadCertificate(const unsigned char* data, uint32_t size) {
    if (size == 0) return nullptr;
    if (IsPem(data, size)) {
        BioPtr bio = MemoryBio(data, size);
        if (!bio) return nullptr;
        return X509Ptr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    }
    // d2i functions advance the pointer they are given, so they get a copy and data keeps pointing
    // at the start.
    const unsigned char* cursor = data;
    return X509Ptr(d2i_X509(nullptr, &cursor, static_cast<long>(size)));
}

EvpPkeyPtr ReadPemKey(const unsigned char* data, uint32_t size, const char* password) {
    BioPtr bio = MemoryBio(data, size);
    if (!bio) return nullptr;
    return EvpPkeyPtr(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, PasswordCallback, const_cast<char*>(password)));
}

// Tries the encrypted PKCS#8 form first. An unencrypted key does not parse as that structure,
// because it opens with a version number where an algorithm identifier is expected, so a failed
// first parse simply leads on to the plain formats.
EvpPkeyPtr ReadDerKey(const unsigned char* data, uint32_t size, const char* password) {
    const unsigned char* cursor = data;
    X509SigPtr encrypted(d2i_X509_SIG(nullptr, &cursor, static_cast<long>(size)));
    if (encrypted) {
        Pkcs8Ptr info(
            PKCS8_decrypt(encrypted.get(), password, static_cast<int>(std::strlen(password))));
        // The outer structure parsed, so the block is an encrypted key and trying the plain
        // formats would be pointless; throwing here gives a more precise message than the general
        // one in ReadPrivateKey.
        if (!info)
            throw SignFailure(SIGN_KEY_UNREADABLE,
                              "the private key could not be decrypted: wrong password");
        return EvpPkeyPtr(EVP_PKCS82PKEY(info.get()));
    }
    cursor = data;
    return EvpPkeyPtr(d2i_AutoPrivateKey(nullptr, &cursor, static_cast<long>(size)));
}

EvpPkeyPtr ReadPrivateKey(const unsigned char* data, uint32_t size, const char* password) {
    EvpPkeyPtr key =
        IsPem(data, size) ? ReadPemKey(data, size, password) : ReadDerKey(data, size, password);
    if (!key)
        throw SignFailure(SIGN_KEY_UNREADABLE,
                          "the private key is unreadable or its password is wrong");
    return key;
}

SignerCredentials ReadPkcs12(const unsigned char* data, uint32_t size, const char* password) {
    const unsigned char* cursor = data;
    Pkcs12Ptr bundle(d2i_PKCS12(nullptr, &cursor, static_cast<long>(size)));
    if (!bundle)
        throw SignFailure(SIGN_CERTIFICATE_UNREADABLE,
                          "the certificate is neither DER, PEM nor a PKCS#12 bundle");
    // Checked ahead of PKCS12_parse so that a password failure gets its own message. The -1 tells
    // OpenSSL to measure the password with strlen.
    if (PKCS12_verify_mac(bundle.get(), password, -1) != 1)
        throw SignFailure(SIGN_KEY_UNREADABLE, "the PKCS#12 bundle's password is wrong");
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    if (PKCS12_parse(bundle.get(), password, &key, &certificate, nullptr) != 1)
        throw SignFailure(SIGN_KEY_UNREADABLE, "the PKCS#12 bundle could not be read");
    // Both raw pointers get their owners before either is tested, so a throw below still frees
    // whichever one was found. PKCS12_parse can succeed with one of them null, hence the two
    // checks.
    SignerCredentials credentials{X509Ptr(certificate), EvpPkeyPtr(key)};
    if (!credentials.Certificate)
        throw SignFailure(SIGN_CERTIFICATE_UNREADABLE, "the PKCS#12 bundle holds no certificate");
    if (!credentials.PrivateKey)
        throw SignFailure(SIGN_KEY_UNREADABLE, "the PKCS#12 bundle holds no private key");
    return credentials;
}

SignerCredentials ReadCredentials(const unsigned char* certificate, uint32_t certificate_size,
                                  const unsigned char* key, uint32_t key_size,
                                  const char* password) {
    // Checked once for both blocks before any parsing, because the readers below cast the sizes to
    // long, which has 32 bits on some platforms. A block of 2147483648 bytes is the first one
    // refused.
    if (certificate_size > static_cast<uint32_t>(INT_MAX) ||
        key_size > static_cast<uint32_t>(INT_MAX))
        throw SignFailure(SIGN_CERTIFICATE_UNREADABLE, "the signing data is too large");
    X509Ptr parsed = ReadCertificate(certificate, certificate_size);
    // Without a key block, a readable certificate is an error, since it cannot contain the key;
    // only an unreadable one is worth trying as a bundle.
    if (key_size == 0) {
        if (parsed) throw SignFailure(SIGN_KEY_UNREADABLE, "no private key was given");
        return ReadPkcs12(certificate, certificate_size, password);
    }
    if (!parsed)
        throw SignFailure(SIGN_CERTIFICATE_UNREADABLE,
                          "the certificate is neither DER, PEM nor a PKCS#12 bundle");
    return SignerCredentials{std::move(parsed), ReadPrivateKey(key, key_size, password)};
}

}  // namespace

SignerCredentials LoadSignerCredentials(const unsigned char* certificate, uint32_t certificate_size,
                                        const unsigned char* key, uint32_t key_size,
                                        const char* password) {
    try {
        SignerCredentials credentials =
            ReadCredentials(certificate, certificate_size, key, key_size, password);
        // EVP_PKEY_eq compares the public parts and returns 0 or a negative number when they
        // differ or cannot be compared, so anything but 1 is a mismatch. The certificate's key is
        // borrowed and must not be freed.
        if (EVP_PKEY_eq(X509_get0_pubkey(credentials.Certificate.get()),
                        credentials.PrivateKey.get()) != 1)
            throw SignFailure(SIGN_KEY_MISMATCH,
                              "the private key does not belong to the certificate");
        // Needed on success as well: reading a PKCS#12 bundle, for instance, first fails as an
        // X.509 certificate and leaves that error queued.
        ERR_clear_error();
        return credentials;
    } catch (...) {
        // Failed reads leave entries in the thread's error queue; the host's own
        // OpenSSL calls must not see them.
        ERR_clear_error();
        throw;
    }
}

}  // namespace ZozOriv
