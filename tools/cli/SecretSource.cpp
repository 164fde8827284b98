#include "SecretSource.h"

#include "FileAccess.h"

#include <cstdlib>

namespace cfdi33cli {

std::string ReadSecretFile(const std::string& path) {
    std::string content = ReadWholeFile(path);
    const auto line_end = content.find_first_of("\r\n");
    if (line_end != std::string::npos) content.erase(line_end);
    return content;
}

std::optional<std::string> FindSecret(const std::string& file_path, const char* environment_name) {
    if (!file_path.empty()) return ReadSecretFile(file_path);
    if (const char* value = std::getenv(environment_name); value != nullptr && *value != '\0') {
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace cfdi33cli
