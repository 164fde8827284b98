// The access tokens the sandbox accepts. Only their digests are kept, so a
// token never sits in memory dumps, the database or any output in the clear.
#ifndef CFDI33_TOOLS_SANDBOX_TOKENSTORE_H
#define CFDI33_TOOLS_SANDBOX_TOKENSTORE_H

#include <string>
#include <vector>

namespace cfdi33::sandbox {

class TokenStore {
public:
    // One token per line; blank lines and lines starting with '#' are skipped,
    // surrounding whitespace is trimmed.
    void AddLines(const std::string& text);

    bool Empty() const { return digests_.empty(); }

    // The digest under which the caller's state (its balance) is kept, or an
    // empty text when the token is not one of ours.
    std::string Identify(const std::string& token) const;

private:
    std::vector<std::string> digests_;
};

}  // namespace cfdi33::sandbox

#endif
