// Sets attributes on the root element of a document's text without touching
// any other byte, so sealing changes only what it must.
#ifndef CFDI33_TOOLS_SEAL_ROOTATTRIBUTES_H
#define CFDI33_TOOLS_SEAL_ROOTATTRIBUTES_H

#include <string>
#include <string_view>

namespace cfdi33::seal {

// An attribute that is there gets the new value inside its own quotes; one
// that is not is added after the root's last attribute. The value is
// escaped. Throws SealError (document) when the text has no root start tag.
std::string SetRootAttribute(std::string_view xml, std::string_view name, std::string_view value);

}  // namespace cfdi33::seal

#endif
