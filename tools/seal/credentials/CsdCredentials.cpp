/*
 * Turns certificate and key bytes into owned OpenSSL objects and reads from the certificate the
 * text and dates a seal needs. Both certificate factories reach the private constructor only with
 * a parsed handle, which is why the accessors use certificate_ without checking it. The file
 * loaders try DER first and PEM second and throw SealError when both fail, while FromBase64
 * returns nothing instead. OpenSSL queues its errors per thread, so the loaders empty the queue
 * once their parsing attempts are over.
 */
#include "seal/credentials/CsdCredentials.h"

#include "common/Base64Codec.h"
#include "seal/shared/SealError.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include <algorithm>
#include <vector>

namespace cfdi33::seal {
namespace {

// The BIO reads the caller's buffer in place, so the bytes must outlive it.
handles::BioPtr MemoryBio(std::string_view bytes) {
    return handles::BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

handles::X509Ptr ParseDer(std::string_view der) {
    const auto* begin = reinterpret_cast<const unsigned char*>(der.data());
    const unsigned char* cursor = begin;
    handles::X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    // d2i_X509 leaves the cursor just past what it parsed; leftover bytes mean the input is not
    // exactly one certificate, so it is refused.
    if (certificate && cursor != begin + der.size()) certificate.reset();
    return certificate;
}

std::time_t ToTime(const ASN1_TIME* time) {
    std::tm parts{};
    // The null check matters because ASN1_TIME_to_tm takes a null time to mean the current time. A
    // date that cannot be read becomes 0.
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) return 0;
    // The parts are in UTC, so timegm converts them; mktime would apply the local time zone.
    return timegm(&parts);
}

int PasswordCallback(char* buffer, int size, int, void* user) {
    const auto& password = *static_cast<const std::string*>(user);
    // A password longer than OpenSSL's buffer fails with -1 instead of being cut. The copy needs
    // no terminator, since the returned length delimits it.
    if (password.size() > static_cast<size_t>(size)) return -1;
    password.copy(buffer, password.size());
    return static_cast<int>(password.size());
}

}  // namespace

Certificate Certificate::FromFile(std::string_view bytes) {
    handles::X509Ptr certificate = ParseDer(bytes);
    if (!certificate && bytes.find("-----BEGIN") != std::string_view::npos) {
        handles::BioPtr pem = MemoryBio(bytes);
        certificate.reset(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
    }
    ERR_clear_error();
    if (!certificate)
        throw SealError(SealError::Kind::Credentials, "is not a DER or PEM X.509 certificate");
    return Certificate(std::move(certificate));
}

std::optional<Certificate> Certificate::FromBase64(std::string_view text) {
    const auto der = tools::DecodeBase64(text);
    if (!der) return std::nullopt;
    handles::X509Ptr certificate = ParseDer(*der);
    ERR_clear_error();
    if (!certificate) return std::nullopt;
    return Certificate(std::move(certificate));
}

std::string Certificate::Number() const {
    handles::BignumPtr serial(
        ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate_.get()), nullptr));
    if (!serial) return {};
    // The serial's big-endian bytes are taken as text: bytes 33 30 30 (hex) give "300". A serial
    // with any other byte, such as 0A 12, is written in decimal instead, "2578"; a zero serial has
    // no bytes and also goes that way.
    std::string digits(static_cast<size_t>(BN_num_bytes(serial.get())), '\0');
    BN_bn2bin(serial.get(), reinterpret_cast<unsigned char*>(digits.data()));
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return digits;
    const handles::OpenSslTextPtr decimal(BN_bn2dec(serial.get()));
    return decimal != nullptr ? decimal.get() : "";
}

std::string Certificate::Rfc() const {
    const X509_NAME* subject = X509_get_subject_name(certificate_.get());
    const int index = X509_NAME_get_index_by_NID(subject, NID_x500UniqueIdentifier, -1);
    if (index < 0) return {};
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0) return {};
    const handles::OpenSslBytesPtr owner(utf8);
    std::string text(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
    // "ABC / XYZ" is cut at the slash to "ABC " and then trimmed to "ABC"; without a slash the
    // whole value is kept.
    text = text.substr(0, text.find('/'));
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string Certificate::DerBase64() const {
    unsigned char* der = nullptr;
    // With a null der, i2d_X509 allocates the buffer itself, and owner frees it on every return.
    const int length = i2d_X509(certificate_.get(), &der);
    const handles::OpenSslBytesPtr owner(der);
    if (length <= 0) return {};
    return tools::EncodeBase64(
        std::string_view(reinterpret_cast<const char*>(der), static_cast<size_t>(length)));
}

std::time_t Certificate::NotBefore() const {
    return ToTime(X509_get0_notBefore(certificate_.get()));
}
std::time_t Certificate::NotAfter() const { return ToTime(X509_get0_notAfter(certificate_.get())); }

handles::EvpPkeyPtr LoadPrivateKey(std::string_view bytes, const std::string& password) {
    // The callback's user pointer is not const, so it gets a private copy, which is overwritten
    // before the outcome is checked.
    std::string secret = password;
    handles::BioPtr der = MemoryBio(bytes);
    handles::EvpPkeyPtr key(d2i_PKCS8PrivateKey_bio(der.get(), nullptr, PasswordCallback, &secret));
    if (!key) {
        // The DER attempt has consumed the first BIO, so PEM needs a fresh one over the same
        // bytes.
        handles::BioPtr pem = MemoryBio(bytes);
        key.reset(PEM_read_bio_PrivateKey(pem.get(), nullptr, PasswordCallback, &secret));
    }
    ERR_clear_error();
    std::fill(secret.begin(), secret.end(), '\0');
    if (!key)
        throw SealError(SealError::Kind::Credentials,
                        "cannot be opened: wrong password, or not a PKCS#8 key");
    return key;
}

bool KeyBelongsTo(const Certificate& certificate, EVP_PKEY* key) {
    // EVP_PKEY_eq also returns negative values, for keys of different types for example, so only 1
    // counts as a match.
    return EVP_PKEY_eq(certificate.PublicKey(), key) == 1;
}

}  // namespace cfdi33::seal
