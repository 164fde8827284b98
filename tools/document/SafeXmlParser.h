// The one XML parse of the tools: libxml2 with namespaces, nothing loaded
// from outside the text, no entity substitution, and no DOCTYPE at all (the
// authority's schemas define none, and a DTD is how entities, attribute
// defaults and two readings of one text get in).
#ifndef CFDI33_TOOLS_DOCUMENT_SAFEXMLPARSER_H
#define CFDI33_TOOLS_DOCUMENT_SAFEXMLPARSER_H

#include "handles/LibXmlHandles.h"

#include <cstddef>
#include <string_view>

namespace cfdi33::document {

// Far above any invoice the authority accepts (its limit is a few MB), low
// enough that one request cannot take a worker's memory.
inline constexpr size_t kMaxDocumentBytes = size_t{32} * 1024 * 1024;
// Element nesting; the deepest complement the schemas define is about 10.
inline constexpr int kMaxElementDepth = 64;

// Throws DocumentError: a text over kMaxDocumentBytes, encoded in anything
// but UTF-8 (a UTF-16 or UTF-32 byte order mark or NUL bytes, or another
// encoding declared), not well-formed (libxml2's reason and line), with a
// DOCTYPE, or nested deeper than kMaxElementDepth.
handles::XmlDocPtr ParseSafeXml(std::string_view text);

}  // namespace cfdi33::document

#endif
