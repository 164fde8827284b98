#ifndef CFDI33_CANCELLATION_XML_ESCAPE_H
#define CFDI33_CANCELLATION_XML_ESCAPE_H

#include <string>
#include <string_view>

namespace CFDI33 {

// Escapes the five XML specials so that a value can stand in an attribute or
// in element content. '&' is written "&#38;", the form the tax authority's
// documents have always carried for RFCs such as "H&E951128469".
std::string EscapeXml(std::string_view value);

}  // namespace CFDI33

#endif
