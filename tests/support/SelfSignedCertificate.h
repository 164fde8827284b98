#ifndef CFDI33_TESTS_SUPPORT_SELFSIGNEDCERTIFICATE_H
#define CFDI33_TESTS_SUPPORT_SELFSIGNEDCERTIFICATE_H

#include <string>

namespace cfdi33::testing {

struct SelfSignedCertificate {
    std::string certificate_pem;
    std::string private_key_pem;
};

// What a generated certificate says. Times are seconds from now.
struct CertificateShape {
    std::string common_name = "127.0.0.1";
    std::string subject_alt_name = "IP:127.0.0.1";  // openssl's config syntax; empty: none
    long not_before = -60L * 60;
    long not_after = 24L * 60 * 60;
};

// Fresh P-256 key and a certificate for it with CN and SAN IP set to `ip`,
// valid from an hour ago for a day. Throws std::runtime_error on OpenSSL failure.
SelfSignedCertificate GenerateSelfSignedCertificate(const std::string& ip);
SelfSignedCertificate GenerateSelfSignedCertificate(const CertificateShape& shape);

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_SELFSIGNEDCERTIFICATE_H
