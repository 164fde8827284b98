// Service addresses read without the URI library when they are plain:
// "http" or "https", "://", a host of letters, digits, dots and hyphens, an
// optional port of 1 to 65535 written without leading zeros, and a path of
// letters, digits, "-._~" and "/". Anything else (no scheme, user names,
// brackets, percent escapes, queries, other characters) is left to the URI
// library, whose checks and error texts stay the reference: for every address
// this reader takes, the text and host are the ones the library gives. The
// library reads and writes a port through string streams on every call, which
// cost more than the rest of preparing a post.
#ifndef CFDI33_CORE_PLAINHTTPADDRESS_H
#define CFDI33_CORE_PLAINHTTPADDRESS_H

#include <cpprest/details/basic_types.h>

#include <optional>
#include <string>

namespace CFDI33::Internal {

struct PlainHttpAddress {
    std::string url;   // scheme and host in lower case, "/" for an empty path
    std::string host;  // in lower case
};

std::optional<PlainHttpAddress> ReadPlainHttpAddress(const utility::string_t& address);

}  // namespace CFDI33::Internal

#endif
