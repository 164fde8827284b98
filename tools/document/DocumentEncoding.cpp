/*
 * Checks the raw bytes for signs of an encoding other than UTF-8, throwing at the first one found.
 * Byte order marks come first, then NUL bytes, and last the name that DeclaredEncoding extracts
 * from the XML declaration.
 */
#include "document/DocumentEncoding.h"

#include "common/AsciiLower.h"
#include "document/DocumentError.h"

#include <string>

namespace cfdi33::document {
namespace {

// The encoding named by the XML declaration, or empty.
std::string DeclaredEncoding(std::string_view text) {
    // A UTF-8 mark may precede the declaration, which otherwise has to start at the first byte.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
    if (text.rfind("<?xml", 0) != 0) return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    const size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos) return {};
    // The value ends at the same quote character that opened it, so either quoting style works.
    const size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string_view::npos) return {};
    return std::string(declaration.substr(quote + 1, end - quote - 1));
}

}  // namespace

void RequireUtf8Encoding(std::string_view text) {
    const auto starts = [&](std::string_view prefix) { return text.rfind(prefix, 0) == 0; };
    // The little-endian UTF-32 mark begins with the UTF-16 one, FF FE, so it must be tested first.
    // The explicit length 4 keeps the NULs inside the prefix.
    if (starts(std::string_view("\xFF\xFE\x00\x00", 4)) ||
        starts(std::string_view("\x00\x00\xFE\xFF", 4)))
        throw DocumentError("the document is UTF-32: the authority accepts UTF-8 only");
    if (starts("\xFF\xFE") || starts("\xFE\xFF"))
        throw DocumentError("the document is UTF-16: the authority accepts UTF-8 only");
    if (text.find('\0') != std::string_view::npos)
        throw DocumentError(
            "the document holds NUL bytes (UTF-16 or UTF-32 without a byte order mark?): the "
            "authority accepts UTF-8 only");
    const std::string encoding = DeclaredEncoding(text);
    // A document that declares no encoding passes.
    if (!encoding.empty() && tools::AsciiLower(encoding) != "utf-8")
        throw DocumentError("the document declares encoding \"" + encoding +
                            "\": the authority accepts UTF-8 only");
}

}  // namespace cfdi33::document
