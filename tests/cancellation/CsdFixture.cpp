#include "CsdFixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cancellation_tests {

std::string FixturePath(const std::string& relative) {
    return std::string(CFDI33_FIXTURES_DIR) + "/" + relative;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const unsigned char* Bytes(const std::string& data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

const unsigned char* Csd::CertificateData() const { return Bytes(Certificate); }
const unsigned char* Csd::KeyData() const { return Bytes(Key); }

Csd LoadCsd(const std::string& stem) {
    Csd csd;
    csd.CertificatePath = FixturePath("csd/" + stem + ".cer");
    csd.Certificate = ReadBytes(csd.CertificatePath);
    csd.Key = ReadBytes(FixturePath("csd/" + stem + ".key"));
    csd.Password = ReadBytes(FixturePath("csd/password.txt"));
    return csd;
}

}  // namespace cancellation_tests
