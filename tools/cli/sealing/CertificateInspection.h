// Reads a CSD (the issuer's certificate and encrypted private key) the way
// the tax authority lays it out: RFC in x500UniqueIdentifier, certificate
// number as the ASCII digits of the serial.
#ifndef CFDI33_TOOLS_CLI_CERTIFICATEINSPECTION_H
#define CFDI33_TOOLS_CLI_CERTIFICATEINSPECTION_H

#include <ctime>
#include <string>

namespace cfdi33::cli {

struct CertificateSummary {
    std::string Rfc;
    std::string Name;
    std::string CertificateNumber;
    std::string ValidFrom;  // UTC, "2023-05-18T11:43:51Z"
    std::string ValidTo;
};

// Whether valid_to lies before now.
bool HasExpired(const CertificateSummary& summary, std::time_t now);

// DER or PEM. Raises CliFailure (CSD error) when unreadable, naming the file
// when one is given.
CertificateSummary InspectCertificate(const std::string& certificate_bytes,
                                      const std::string& file = {});

// Whether the bytes hold an X.509 certificate (DER or PEM), for telling a
// certificate given where a key belongs.
bool IsCertificate(const std::string& bytes);

// Raises CliFailure (CSD error) when the file given as a key is a certificate.
void RequireNotCertificate(const std::string& key_file, const std::string& key_bytes);

// Whether the key (PKCS#8 DER, encrypted or not, or PEM) belongs to the
// certificate. Raises CliFailure (CSD error) when the key cannot be opened
// with the password, naming key_file when one is given.
bool KeyMatchesCertificate(const std::string& certificate_bytes, const std::string& key_bytes,
                           const std::string& password, const std::string& key_file = {});

}  // namespace cfdi33::cli

#endif
