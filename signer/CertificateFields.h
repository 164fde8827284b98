// The certificate values that the signature's KeyInfo carries.
#ifndef ZOZORIV_CERTIFICATEFIELDS_H
#define ZOZORIV_CERTIFICATEFIELDS_H

#include <openssl/x509.h>

#include <string>

namespace ZozOriv {

struct CertificateFields {
    std::string IssuerName;      // RFC 4514, UTF-8
    std::string SerialNumber;    // decimal
    std::string CertificateDer;  // base64
    std::string Modulus;         // base64, big-endian without leading zeros
    std::string Exponent;        // base64
};

// Throws SignFailure (crypto error) when a value cannot be produced, for
// instance when the certificate's key is not RSA.
CertificateFields ReadCertificateFields(X509* certificate);

}  // namespace ZozOriv

#endif
