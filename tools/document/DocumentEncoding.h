// The authority takes documents in UTF-8 only; another encoding is refused
// by its name, before any parser could read the text another way.
#ifndef CFDI33_TOOLS_DOCUMENT_DOCUMENTENCODING_H
#define CFDI33_TOOLS_DOCUMENT_DOCUMENTENCODING_H

#include <string_view>

namespace cfdi33::document {

// Throws DocumentError for a UTF-16 or UTF-32 byte order mark, NUL bytes
// (the same without a mark), or an XML declaration naming another encoding.
// Invalid UTF-8 bytes are the parser's to find.
void RequireUtf8Encoding(std::string_view text);

}  // namespace cfdi33::document

#endif
