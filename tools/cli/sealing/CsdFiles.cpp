/*
 * Reads certificate, key and password files for signing, giving each failure the role of the file
 * and an exit code that the user can act on.
 */
#include "cli/sealing/CsdFiles.h"

#include "cli/failures/CliFailure.h"
#include "cli/failures/SealFailure.h"
#include "cli/files/NamedFileRead.h"
#include "cli/service/SecretSource.h"

namespace cfdi33::cli {

std::string ReadCertificateFile(const std::string& path) {
    return ReadNamedFile(path, "the certificate", kExitCsdError);
}

std::string ReadKeyFile(const std::string& path) {
    return ReadNamedFile(path, "the private key", kExitCsdError);
}

// The bytes are read first and parsed second: a SealError from parsing does not know the path, so
// it is turned into a failure that names both role and path.
cfdi33::seal::Certificate ReadStampCertificate(const std::string& path) {
    const std::string role = "the stamping certificate";
    try {
        return cfdi33::seal::Certificate::FromFile(ReadNamedFile(path, role, kExitCsdError));
    } catch (const cfdi33::seal::SealError& error) {
        throw CsdFileFailure(role, path, error);
    }
}

// The CSD exit code is handed on for trouble with the file itself, while finding no password at
// all ends as a usage error.
std::string RequireKeyPassword(const std::string& password_file) {
    const auto password =
        FindSecret(password_file, "CFDI33_KEY_PASSWORD", "the password file", kExitCsdError);
    if (!password)
        throw CliFailure(kExitUsage,
                         "no key password: give --password-file or set CFDI33_KEY_PASSWORD");
    return *password;
}

}  // namespace cfdi33::cli
