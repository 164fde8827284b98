// Escaping of text placed into the XML documents the sandbox writes.
#ifndef CFDI33_SANDBOX_XML_TEXT_H
#define CFDI33_SANDBOX_XML_TEXT_H

#include <string>
#include <string_view>

namespace cfdi33::sandbox {

// For attribute values and element content alike.
std::string EscapeXml(std::string_view text);

}  // namespace cfdi33::sandbox

#endif
