#ifndef CFDI33_CANCELLATION_CANCELLATIONXMLESCAPE_H
#define CFDI33_CANCELLATION_CANCELLATIONXMLESCAPE_H

#include <string>
#include <string_view>

namespace CFDI33::Internal {

// Escapes the five XML specials, tabs and line breaks so that a value can
// stand in an attribute or in element content. '&' is written "&#38;", the
// form the tax authority's cancellation documents have always carried for
// RFCs such as "H&E951128469"; that byte form is why the tools, which write
// "&amp;", keep an escaper of their own (tools/common/XmlEscape.h): the
// library is linked into hosts and exports no helpers for the tools to share.
std::string EscapeXml(std::string_view value);

}  // namespace CFDI33::Internal

#endif
