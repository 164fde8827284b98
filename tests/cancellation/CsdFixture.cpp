#include "tests/cancellation/CsdFixture.h"

namespace cfdi33::testing {

const unsigned char* Bytes(const std::string& data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

const unsigned char* Csd::CertificateData() const { return Bytes(Certificate); }
const unsigned char* Csd::KeyData() const { return Bytes(Key); }

Csd LoadCsd(const std::string& stem) {
    Csd csd;
    csd.CertificatePath = FixturePath("csd/" + stem + ".cer");
    csd.Certificate = ReadFile(csd.CertificatePath);
    csd.Key = ReadFile(FixturePath("csd/" + stem + ".key"));
    csd.Password = ReadFile(FixturePath("csd/password.txt"));
    return csd;
}

}  // namespace cfdi33::testing
