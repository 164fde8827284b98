// Certificates made for a test, shaped like the authority's CSDs or not,
// and documents sealed with them or with the authority's test CSD.
#ifndef CFDI33_TESTS_VALIDATION_SUPPORT_TESTCERTIFICATES_H
#define CFDI33_TESTS_VALIDATION_SUPPORT_TESTCERTIFICATES_H

#include "handles/OpenSslHandles.h"

#include <openssl/x509v3.h>

#include <ctime>
#include <string>

namespace cfdi33::testing {

struct TestCertificateShape {
    std::string rfc = "EKU9003173C9";  // x500UniqueIdentifier of the subject
    std::string issuer_organisation = "SERVICIO DE ADMINISTRACION TRIBUTARIA";
    unsigned key_usage = KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION;  // a CSD's
    std::string number = "30001000000500009999";                     // the serial's ASCII digits
    std::time_t not_before = 1672531200;                             // 2023-01-01
    std::time_t not_after = 1830297600;                              // 2028-01-01
};

struct TestCertificate {
    std::string der;
    handles::EvpPkeyPtr key;
};

// A fresh RSA key and a certificate for it, signed by itself under the
// issuer name the shape gives. Throws std::runtime_error on OpenSSL failure.
TestCertificate MakeTestCertificate(const TestCertificateShape& shape);

// The document sealed (NoCertificado, Certificado, Sello) with that
// certificate, or with the authority's test CSD of EKU9003173C9.
std::string SealWith(const std::string& xml, const TestCertificate& certificate);
std::string SealWithTestCsd(const std::string& xml);

}  // namespace cfdi33::testing

#endif
