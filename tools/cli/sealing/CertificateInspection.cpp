/*
 * Opens certificates and private keys with OpenSSL from bytes already in memory and turns what
 * they hold into plain strings or a yes or no. LoadCertificate and LoadPrivateKey each try DER
 * first and then PEM, and raise CliFailure when neither reads; the public functions build on them.
 * OpenSSL objects that must be freed sit in owning handles, so an exception on the way frees them
 * too. No state is kept between calls.
 */
#include "cli/sealing/CertificateInspection.h"

#include "cli/failures/CliFailure.h"
#include "handles/OpenSslHandles.h"

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

namespace cfdi33::cli {

namespace {

using cfdi33::handles::BignumPtr;
using cfdi33::handles::BioPtr;
using cfdi33::handles::EvpPkeyPtr;
using cfdi33::handles::OpenSslBytesPtr;
using cfdi33::handles::OpenSslTextPtr;
using cfdi33::handles::X509Ptr;

// The BIO reads straight from the string's memory without copying it, so bytes must outlive the
// returned handle.
BioPtr MemoryBio(const std::string& bytes) {
    return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

// "the certificate cert.cer", or without a name "the certificate".
std::string Named(const std::string& role, const std::string& file) {
    return file.empty() ? role : role + " " + file;
}

// An empty file name only shortens the message to "the certificate is not a DER or PEM ...".
X509Ptr LoadCertificate(const std::string& bytes, const std::string& file = {}) {
    BioPtr der = MemoryBio(bytes);
    X509Ptr certificate(d2i_X509_bio(der.get(), nullptr));
    if (!certificate) {
        // The failed DER attempt may have consumed part of the first BIO, so PEM gets a new one
        // that starts at the first byte.
        BioPtr pem = MemoryBio(bytes);
        certificate.reset(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
    }
    // A PEM file leaves errors from the DER attempt in the thread's OpenSSL queue even when it
    // loads; left there, they could be taken for the failure of a later call.
    ERR_clear_error();
    if (!certificate)
        throw CliFailure(kExitCsdError,
                         Named("the certificate", file) + " is not a DER or PEM X.509 certificate");
    return certificate;
}

// The first entry of the kind nid as UTF-8, whatever string type the certificate stores it in. An
// absent entry and one that cannot be converted both give an empty string, which
// InspectCertificate uses to go on to the next name.
std::string SubjectEntry(X509_NAME* name, int nid) {
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0) return {};
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) return {};
    // ASN1_STRING_to_UTF8 allocates the buffer and the caller frees it; the handle does so even if
    // building the string throws.
    OpenSslBytesPtr owner(utf8);
    return std::string(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
}

// A legal person's entry reads "RFC / representative's RFC".
std::string FirstPart(const std::string& entry) {
    // Without a slash find gives npos and the whole entry is kept. "AAA / BBB" becomes "AAA "
    // here, and the loop drops the space.
    std::string first = entry.substr(0, entry.find('/'));
    while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back())))
        first.pop_back();
    return first;
}

// The serial is read as big-endian bytes. Bytes 33 30 31 (hex) are all ASCII digits and give
// "301"; bytes 01 A2 are not, and give the hex text "01A2". A serial of zero has no bytes, so it
// takes the hex way as well.
std::string CertificateNumber(X509* certificate) {
    BignumPtr serial(ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr));
    if (!serial) return {};
    std::string bytes(static_cast<size_t>(BN_num_bytes(serial.get())), '\0');
    BN_bn2bin(serial.get(), reinterpret_cast<unsigned char*>(bytes.data()));
    const bool ascii_digits = !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (ascii_digits) return bytes;
    const OpenSslTextPtr hex(BN_bn2hex(serial.get()));
    return hex != nullptr ? std::string(hex.get()) : std::string();
}

// A time that OpenSSL cannot convert gives an empty string. The format must stay the same as in
// HasExpired, which compares the two as text.
std::string UtcText(const ASN1_TIME* time) {
    std::tm parts{};
    if (ASN1_TIME_to_tm(time, &parts) != 1) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// OpenSSL takes the returned count as the password's length, so no terminating zero is written.
// The copy stops at size, the room OpenSSL gives.
int PasswordCallback(char* buffer, int size, int, void* user) {
    const std::string& password = *static_cast<const std::string*>(user);
    const int length =
        static_cast<int>(std::min<size_t>(password.size(), static_cast<size_t>(size)));
    std::memcpy(buffer, password.data(), static_cast<size_t>(length));
    return length;
}

EvpPkeyPtr LoadPrivateKey(const std::string& bytes, const std::string& password,
                          const std::string& file) {
    // The callback receives its data as a plain void pointer, so it is handed a local copy, which
    // can be overwritten afterwards without touching the caller's password.
    std::string secret = password;
    BioPtr der = MemoryBio(bytes);
    EvpPkeyPtr key(d2i_PKCS8PrivateKey_bio(der.get(), nullptr, PasswordCallback, &secret));
    if (!key) {
        BioPtr pem = MemoryBio(bytes);
        key.reset(PEM_read_bio_PrivateKey(pem.get(), nullptr, PasswordCallback, &secret));
    }
    ERR_clear_error();
    // Done before the check for a missing key, so that the copy is overwritten on the failing path
    // too.
    std::fill(secret.begin(), secret.end(), '\0');
    if (!key) {
        throw CliFailure(kExitCsdError,
                         Named("the private key", file) +
                             " cannot be opened: wrong password, or not a PKCS#8 key");
    }
    return key;
}

}  // namespace

// Expiry is strict: a ValidTo ending in 11:43:51Z has not expired at that very second, but has at
// 11:43:52Z. An empty ValidTo, which UtcText gives for an unreadable time, counts as not expired.
bool HasExpired(const CertificateSummary& summary, std::time_t now) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    // Both in the same fixed-width UTC form, so they compare as text.
    return !summary.ValidTo.empty() && summary.ValidTo < text;
}

// Only CliFailure means "no"; any other exception, such as running out of memory, passes through
// to the caller.
bool IsCertificate(const std::string& bytes) {
    try {
        LoadCertificate(bytes);
        return true;
    } catch (const CliFailure&) {
        return false;
    }
}

// Needs no password, so a swapped file can be named as such before LoadPrivateKey would blame the
// password or the format.
void RequireNotCertificate(const std::string& key_file, const std::string& key_bytes) {
    if (IsCertificate(key_bytes)) {
        throw CliFailure(kExitCsdError, key_file +
                                            " is a certificate, not a private key: give the "
                                            "CSD's .key file as --key");
    }
}

CertificateSummary InspectCertificate(const std::string& certificate_bytes,
                                      const std::string& file) {
    const X509Ptr certificate = LoadCertificate(certificate_bytes, file);
    // The subject belongs to the certificate and is not freed here; it is valid only while
    // certificate lives.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    CertificateSummary summary;
    summary.Rfc = FirstPart(SubjectEntry(subject, NID_x500UniqueIdentifier));
    summary.Name = SubjectEntry(subject, NID_commonName);
    // The name falls back from the common name to the name entry and then to the organization; it
    // stays empty when the subject has none of the three.
    if (summary.Name.empty()) summary.Name = SubjectEntry(subject, NID_name);
    if (summary.Name.empty()) summary.Name = SubjectEntry(subject, NID_organizationName);
    summary.CertificateNumber = CertificateNumber(certificate.get());
    summary.ValidFrom = UtcText(X509_get0_notBefore(certificate.get()));
    summary.ValidTo = UtcText(X509_get0_notAfter(certificate.get()));
    return summary;
}

bool KeyMatchesCertificate(const std::string& certificate_bytes, const std::string& key_bytes,
                           const std::string& password, const std::string& key_file) {
    const X509Ptr certificate = LoadCertificate(certificate_bytes);
    const EvpPkeyPtr key = LoadPrivateKey(key_bytes, password, key_file);
    // EVP_PKEY_eq gives 1 for equal public parts, 0 for different ones and negative values for key
    // types that differ or cannot be compared, so only 1 counts as a match.
    return EVP_PKEY_eq(X509_get0_pubkey(certificate.get()), key.get()) == 1;
}

}  // namespace cfdi33::cli
