/*
 * Checks that a text is UTF-8 and turns a failed check into a CliFailure that names the file.
 * RequireUtf8 asks the document library about the encoding first, then has FirstInvalidUtf8 walk
 * the bytes.
 */
#include "documents/Utf8Check.h"

#include "failures/CliFailure.h"

#include "DocumentEncoding.h"
#include "DocumentError.h"

namespace cfdi33::cli {

// The offset returned is that of the sequence's first byte, even when a later byte is the wrong
// one: for 'a', 0xC3, '(' it is 1, not 2. An empty text is valid.
std::optional<size_t> FirstInvalidUtf8(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        // 0xC0 and 0xC1 are left out because they could only start overlong forms; like a stray
        // continuation byte, they reach the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return at;
        }
        for (size_t i = 1; i < length; ++i) {
            // A text that ends in the middle of a sequence is invalid too.
            if (at + i >= text.size()) return at;
            const auto next = static_cast<unsigned char>(text[at + i]);
            // Only the second byte has a narrowed range: 0xE0 0x80 0x80 fails here because 0x80 is
            // below 0xA0.
            if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return at;
        }
        at += length;
    }
    return std::nullopt;
}

void RequireUtf8(const std::string& file, std::string_view text) {
    // UTF-16 and a declared encoding are named as such, as seal and verify
    // name them, before the bytes are judged as UTF-8.
    try {
        document::RequireUtf8Encoding(text);
    } catch (const document::DocumentError& error) {
        throw CliFailure(kExitLocalError, file + ": " + error.what() + "; nothing was sent");
    }
    if (const auto offset = FirstInvalidUtf8(text)) {
        throw CliFailure(kExitLocalError,
                         file + " is not UTF-8 (the first byte that is not, at offset " +
                             std::to_string(*offset) + "): a CFDI must be UTF-8; nothing was sent");
    }
}

}  // namespace cfdi33::cli
