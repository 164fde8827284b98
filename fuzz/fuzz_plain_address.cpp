// The plain-address reader against the URI library on the same address:
// whatever the reader takes, the library must take too, as an http or https
// address with a host, and give the very same text and host.
#include "core/PlainHttpAddress.h"

#include <cpprest/base_uri.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& address) {
    std::cerr << what << ": " << address << "\n";
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Addresses are C strings: the library's reading ends at the first NUL.
    const std::string address = std::string(reinterpret_cast<const char*>(data), size).c_str();
    const std::optional<CFDI33::Internal::PlainHttpAddress> plain =
        CFDI33::Internal::ReadPlainHttpAddress(address);
    if (!plain) return 0;
    try {
        const web::uri uri(address);
        if (uri.scheme() != "http" && uri.scheme() != "https")
            Fail("the reader took a scheme the library does not give", address);
        if (uri.to_string() != plain->url) Fail("the reader wrote another address", address);
        if (uri.host() != plain->host) Fail("the reader read another host", address);
    } catch (const web::uri_exception&) {
        Fail("the reader took an address the library refuses", address);
    }
    return 0;
}
