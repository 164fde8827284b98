// The tax authority's public test CSDs in the fixtures folder.
#ifndef CFDI33_TESTS_CANCELLATION_CSDFIXTURE_H
#define CFDI33_TESTS_CANCELLATION_CSDFIXTURE_H

#include "tests/support/Fixtures.h"

#include <string>

namespace cfdi33::testing {

struct Csd {
    std::string CertificatePath;
    std::string Certificate;  // DER
    std::string Key;          // DER PKCS#8 EncryptedPrivateKeyInfo
    std::string Password;

    const unsigned char* CertificateData() const;
    const unsigned char* KeyData() const;
};

// stem: file name without extension, e.g. "EKU9003173C9_30001000000400002434".
Csd LoadCsd(const std::string& stem);

inline const char* const kEku2019 = "EKU9003173C9_30001000000400002434";
inline const char* const kEku2023 = "EKU9003173C9_30001000000500003416";
inline const char* const kHerreria = "H&E951128469_30001000000400002463";
inline const char* const kCindemex = "LAN7008173R5_20001000000300022815";

const unsigned char* Bytes(const std::string& data);

}  // namespace cfdi33::testing

#endif
