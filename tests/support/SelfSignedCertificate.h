#ifndef CFDI33_TESTS_SUPPORT_SELF_SIGNED_CERTIFICATE_H
#define CFDI33_TESTS_SUPPORT_SELF_SIGNED_CERTIFICATE_H

#include <string>

namespace cfdi33::testing {

struct SelfSignedCertificate {
    std::string certificate_pem;
    std::string private_key_pem;
};

// Fresh P-256 key and a certificate for it with CN and SAN IP set to `ip`,
// valid from an hour ago for a day. Throws std::runtime_error on OpenSSL failure.
SelfSignedCertificate GenerateSelfSignedCertificate(const std::string& ip);

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_SELF_SIGNED_CERTIFICATE_H
