#include "sandbox/signing/CsdCertificate.h"

#include <openssl/objects.h>
#include <openssl/pem.h>

#include <vector>

namespace cfdi33::sandbox {

handles::X509Ptr ParseDerCertificate(std::string_view der) {
    auto* data = reinterpret_cast<const unsigned char*>(der.data());
    const unsigned char* cursor = data;
    // d2i_X509 moves the cursor past what it read, which is why the start is kept separately in
    // data.
    handles::X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    // Bytes left over after the certificate make the input invalid, not just its tail.
    if (certificate && cursor != data + der.size()) return nullptr;
    return certificate;
}

handles::X509Ptr ParseCertificate(std::string_view bytes) {
    // The PEM marker may stand anywhere in the input, so leading text does not matter; input
    // without it is taken as DER.
    if (bytes.find("-----BEGIN") != std::string_view::npos) {
        handles::BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        if (!bio) return nullptr;
        return handles::X509Ptr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    }
    return ParseDerCertificate(bytes);
}

std::string CertificateNumber(const X509* certificate) {
    const ASN1_INTEGER* serial = X509_get0_serialNumber(certificate);
    handles::BignumPtr number(ASN1_INTEGER_to_BN(serial, nullptr));
    if (!number) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(number.get())));
    BN_bn2bin(number.get(), bytes.data());
    // The serial's bytes are tried as text first: bytes 0x33 0x30 0x31 give "301". If any byte is
    // not an ASCII digit, the whole serial is written as a decimal number instead. A serial of
    // zero has no bytes and also takes the decimal way, giving "0".
    std::string digits(bytes.begin(), bytes.end());
    bool ascii_digits = !digits.empty();
    for (char c : digits) ascii_digits = ascii_digits && c >= '0' && c <= '9';
    if (ascii_digits) return digits;
    const handles::OpenSslTextPtr decimal(BN_bn2dec(number.get()));
    return decimal ? decimal.get() : "";
}

std::string CertificateRfc(const X509* certificate) {
    const X509_NAME* subject = X509_get_subject_name(certificate);
    // Passing -1 starts the search at the first subject entry, so the first match is used.
    int index = X509_NAME_get_index_by_NID(subject, NID_x500UniqueIdentifier, -1);
    if (index < 0) return {};
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0) return {};
    // OpenSSL allocated the converted text; the owner frees it on every path from here on.
    const handles::OpenSslBytesPtr owner(utf8);
    std::string text(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
    // Anything from the first " /" on is cut, so "AAA010101AAA / BBBB010101BBB" yields
    // "AAA010101AAA".
    auto end = text.find(" /");
    if (end != std::string::npos) text.resize(end);
    auto first = text.find_first_not_of(' ');
    auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string CertificateToPem(const X509* certificate) {
    handles::BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), const_cast<X509*>(certificate));
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
    // freed on return.
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace cfdi33::sandbox
