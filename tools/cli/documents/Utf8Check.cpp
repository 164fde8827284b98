#include "cli/documents/Utf8Check.h"

#include "cli/failures/CliFailure.h"

#include "document/DocumentEncoding.h"
#include "document/DocumentError.h"

#include "utf8/WellFormedUtf8.h"

namespace cfdi33::cli {

void RequireUtf8(const std::string& file, std::string_view text) {
    // UTF-16 and a declared encoding are named as such, as seal and verify
    // name them, before the bytes are judged as UTF-8.
    try {
        document::RequireUtf8Encoding(text);
    } catch (const document::DocumentError& error) {
        throw CliFailure(kExitLocalError, file + ": " + error.what() + "; nothing was sent");
    }
    if (const auto offset = utf8::FirstIllFormedByte(text)) {
        throw CliFailure(kExitLocalError,
                         file + " is not UTF-8 (the first byte that is not, at offset " +
                             std::to_string(*offset) + "): a CFDI must be UTF-8; nothing was sent");
    }
}

}  // namespace cfdi33::cli
