// The fixture CSDs rewritten in the other formats the signing module accepts,
// produced with OpenSSL from the tax authority's DER files.
#ifndef CFDI33_TESTS_CANCELLATION_CREDENTIALFORMATS_H
#define CFDI33_TESTS_CANCELLATION_CREDENTIALFORMATS_H

#include "tests/cancellation/CsdFixture.h"

#include <string>

namespace cfdi33::testing {

std::string PemCertificate(const Csd& csd);
std::string PemEncryptedKey(const Csd& csd, const std::string& new_password);
std::string PemPlainKey(const Csd& csd);
std::string DerPlainKey(const Csd& csd);
std::string Pkcs12Bundle(const Csd& csd, const std::string& bundle_password);

// A matching certificate and unencrypted DER key whose key is not RSA.
struct KeyPair {
    std::string Certificate;
    std::string Key;
};
KeyPair EcSelfSignedPair();

}  // namespace cfdi33::testing

#endif
