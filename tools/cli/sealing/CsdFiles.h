// The files of a CSD as the commands that sign read them: an unreadable
// certificate, key or password file ends with the CSD exit code and names
// the file, like a wrong one does.
#ifndef CFDI33_TOOLS_CLI_CSDFILES_H
#define CFDI33_TOOLS_CLI_CSDFILES_H

#include "seal/credentials/CsdCredentials.h"

#include <string>

namespace cfdi33::cli {

std::string ReadCertificateFile(const std::string& path);
std::string ReadKeyFile(const std::string& path);
// The authority's stamping certificate (--stamp-cert), DER or PEM.
cfdi33::seal::Certificate ReadStampCertificate(const std::string& path);

// From --password-file, else CFDI33_KEY_PASSWORD. Neither given is a usage
// error; an unreadable file a CSD error, an empty one a usage error.
std::string RequireKeyPassword(const std::string& password_file);

}  // namespace cfdi33::cli

#endif
