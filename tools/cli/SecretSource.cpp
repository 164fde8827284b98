/*
 * Finds a secret in a file or else in an environment variable. A file path that is given settles
 * the matter: if the file is unreadable or empty, the lookup fails and does not fall back to the
 * variable.
 */
#include "SecretSource.h"

#include "CliFailure.h"
#include "FileAccess.h"

#include <cstdlib>

namespace cfdi33::cli {

std::string ReadSecretFile(const std::string& path) {
    std::string content = ReadWholeFile(path);
    // Only the first line counts: "abc\r\n" gives "abc", and a leading line break gives an empty
    // secret.
    const auto line_end = content.find_first_of("\r\n");
    if (line_end != std::string::npos) content.erase(line_end);
    return content;
}

std::optional<std::string> FindSecret(const std::string& file_path, const char* environment_name,
                                      const std::string& what) {
    if (!file_path.empty()) {
        std::string secret;
        try {
            secret = ReadSecretFile(file_path);
        } catch (const CliFailure& failure) {
            throw CliFailure(failure.Code(), what + ": " + failure.what());
        }
        if (secret.empty()) {
            throw CliFailure(kExitUsage, what + " " + file_path + " is empty");
        }
        return secret;
    }
    // A variable set to nothing counts as unset.
    if (const char* value = std::getenv(environment_name); value != nullptr && *value != '\0') {
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace cfdi33::cli
