// The test CSD of EKU9003173C9 and the sample documents, for the seal tests.
#ifndef CFDI33_TESTS_SEAL_SEALFIXTURES_H
#define CFDI33_TESTS_SEAL_SEALFIXTURES_H

#include "seal/credentials/CsdCredentials.h"
#include "tests/support/Fixtures.h"

#include <string>

namespace cfdi33::testing {

// A path without extension: CsdCertificate appends .cer and CsdKey appends .key.
inline constexpr const char* kEkuCsd = "csd/EKU9003173C9_30001000000500003416";

inline std::string Password() {
    // An editor may end the file with a line break, which would otherwise become part of the
    // password. Only trailing CR and LF go; spaces stay.
    std::string password = ReadFile(FixturePath("csd/password.txt"));
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

inline seal::Certificate CsdCertificate(const std::string& stem = kEkuCsd) {
    return seal::Certificate::FromFile(ReadFile(FixturePath(stem + ".cer")));
}

inline handles::EvpPkeyPtr CsdKey(const std::string& stem = kEkuCsd) {
    return seal::LoadPrivateKey(ReadFile(FixturePath(stem + ".key")), Password());
}

inline std::string Sample(const std::string& name) {
    return ReadFile(FixturePath("cfdi/" + name + ".xml"));
}

// The value of the first attribute with that name in the text.
inline std::string AttributeIn(const std::string& xml, const std::string& name) {
    // The leading space and the equals sign pin the whole name, so looking for Sello does not stop
    // at SelloCFD.
    const auto at = xml.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    // The 3 counts the space, the equals sign and the opening quote. For Sello the value starts 5
    // + 3 = 8 characters after the match. A missing attribute and an empty one both give an empty
    // string.
    const auto begin = at + name.size() + 3;
    return xml.substr(begin, xml.find('"', begin) - begin);
}

inline std::string WithoutAttribute(std::string xml, const std::string& name) {
    const auto at = xml.find(" " + name + "=\"");
    if (at == std::string::npos) return xml;
    // Removes the leading space through the closing quote, so the neighbours stay separated by one
    // space.
    xml.erase(at, xml.find('"', at + name.size() + 3) + 1 - at);
    return xml;
}

inline std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    const auto at = xml.find(from);
    // Throws so that a changed sample cannot quietly turn an edited case into an unedited one.
    // Only the first occurrence is replaced.
    if (at == std::string::npos) throw std::runtime_error("no " + from);
    return xml.replace(at, from.size(), to);
}

}  // namespace cfdi33::testing

#endif
