/*
 * Stores a SHA-256 digest for each configured token and recognises a presented token by hashing it
 * the same way.
 */
#include "sandbox/store/TokenStore.h"

#include "sandbox/wire/Sha256Hex.h"

#include <openssl/crypto.h>

#include <sstream>

namespace cfdi33::sandbox {
namespace {

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    // For " ab " the first index is 1 and the last 2, giving 2 characters.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

void TokenStore::AddLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Trimming also drops the carriage return of CRLF lines, which would otherwise change the
        // digest.
        std::string token = Trim(line);
        if (token.empty() || token[0] == '#') continue;
        digests_.push_back(Sha256Hex(token));
    }
}

std::string TokenStore::Identify(const std::string& token) const {
    if (token.empty()) return {};
    const std::string digest = Sha256Hex(token);
    std::string found;
    // Every entry is compared, in constant time, so timing says nothing about
    // how close a guess came.
    for (const auto& known : digests_) {
        // Both sides come from Sha256Hex and so have equal length, which the fixed-size comparison
        // relies on.
        if (CRYPTO_memcmp(known.data(), digest.data(), digest.size()) == 0) found = known;
    }
    return found;
}

}  // namespace cfdi33::sandbox
