// Escaping of text the tools place into XML documents.
#ifndef CFDI33_TOOLS_COMMON_XMLESCAPE_H
#define CFDI33_TOOLS_COMMON_XMLESCAPE_H

#include <string>
#include <string_view>

namespace cfdi33::tools {

// For attribute values and element content alike. Tabs and line breaks become
// character references, since a reader normalises them inside attributes.
// '&' is written "&amp;"; the library's cancellation documents write it
// "&#38;" instead (src/cancellation/CancellationXmlEscape.h), so the two stay apart.
std::string EscapeXml(std::string_view text);

}  // namespace cfdi33::tools

#endif
