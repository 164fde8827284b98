/*
 * Takes a secret from the first line of a file, or from an environment variable when no path is
 * given; an empty first line raises an error instead of falling back to the variable.
 */
#include "cli/service/SecretSource.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/NamedFileRead.h"

#include <cstdlib>

namespace cfdi33::cli {

std::string ReadSecretFile(const std::string& path, const std::string& what, ExitCode unreadable) {
    std::string content = ReadNamedFile(path, what, unreadable);
    // Stopping at either character covers both line endings: "abc\r\n" gives "abc", and a file
    // that opens with a line break gives an empty string.
    const auto line_end = content.find_first_of("\r\n");
    if (line_end != std::string::npos) content.erase(line_end);
    return content;
}

std::optional<std::string> FindSecret(const std::string& file_path, const char* environment_name,
                                      const std::string& what, ExitCode unreadable) {
    if (!file_path.empty()) {
        const std::string secret = ReadSecretFile(file_path, what, unreadable);
        if (secret.empty()) {
            throw CliFailure(kExitUsage, what + " " + file_path + " is empty");
        }
        return secret;
    }
    // A variable set to an empty value counts as not set.
    if (const char* value = std::getenv(environment_name); value != nullptr && *value != '\0') {
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace cfdi33::cli
