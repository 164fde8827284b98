// The host-text conversions on arbitrary bytes, in a single-byte code page,
// in a code page with unassigned bytes and in UTF-8: they never fail, always
// yield well-formed UTF-8 towards the service, and text the host encoding can
// hold comes back unchanged.
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace cfdi33::fuzz {
namespace {

using CFDI33::Platform::HostEncoding;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool IsValid(const std::string& text) {
    return CFDI33::Platform::IsValidUtf8(text.data(), text.size());
}

}  // namespace
}  // namespace cfdi33::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cfdi33::fuzz;
    static const HostEncoding encodings[] = {HostEncoding::Named("ISO-8859-1"),
                                             HostEncoding::Named("CP1252"),
                                             HostEncoding::Named("UTF-8")};
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string host = bytes.c_str();  // host text ends at its first NUL

    for (const HostEncoding& encoding : encodings) {
        const std::string utf8 = CFDI33::Platform::HostToUtf8(encoding, host.c_str());
        Check(IsValid(utf8), "HostToUtf8 gave malformed UTF-8");
        const std::string back = CFDI33::Platform::Utf8ToHost(encoding, utf8.c_str());
        if (encoding.Codeset() == "ISO-8859-1" || (encoding.IsUtf8() && IsValid(host)))
            Check(back == host, "host text did not survive the round trip");

        const std::string from_utf8 = CFDI33::Platform::Utf8ToHost(encoding, host.c_str());
        if (encoding.IsUtf8())
            Check(IsValid(from_utf8), "Utf8ToHost gave malformed UTF-8 host text");

        const utility::string_t wide = CFDI33::Internal::AnsiToWide(encoding, host.c_str());
        Check(CFDI33::Internal::WideToAnsi(encoding, wide) == back,
              "AnsiToWide and WideToAnsi disagree");
    }

    // The document to stamp goes whole or not at all.
    bool raised = false;
    try {
        Check(CFDI33::Internal::Utf8DocumentToWide(bytes) == bytes, "the document was changed");
    } catch (const CFDI33::Internal::rest_service_exception& error) {
        Check(error.code == CFDI33::UTF8_CONVERSION_ERROR,
              "wrong code for a document that cannot go");
        raised = true;
    }
    Check(raised == (bytes.empty() || !IsValid(bytes)),
          "Utf8DocumentToWide accepted or refused wrongly");
    return 0;
}
