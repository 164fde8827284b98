// A document parsed with libxml2, the form the transforms read, and the few
// lookups the seal needs on it.
#ifndef CFDI33_TOOLS_SEAL_XMLDOCUMENT_H
#define CFDI33_TOOLS_SEAL_XMLDOCUMENT_H

#include "SealHandles.h"

#include <string>
#include <string_view>

namespace cfdi33::seal {

class XmlDocument {
public:
    // Nothing outside the text is loaded (no DTD, no network). Throws
    // SealError (document) naming libxml2's reason when it is not well-formed.
    static XmlDocument Parse(std::string_view text);

    // A new document whose root is a copy of the element, with the namespaces
    // it uses declared on it.
    static XmlDocument CopyOf(const xmlNode* element);

    xmlDoc* get() const { return document_.get(); }
    xmlNode* Root() const { return xmlDocGetRootElement(document_.get()); }

private:
    explicit XmlDocument(handles::XmlDocPtr document) : document_(std::move(document)) {}
    handles::XmlDocPtr document_;
};

// The element's namespace URI; empty when it has none.
std::string NamespaceOf(const xmlNode* element);

// The attribute without a namespace, or nothing when absent.
bool HasAttribute(const xmlNode* element, const char* name);
std::string AttributeOf(const xmlNode* element, const char* name);

// Sets (or adds) the attribute without a namespace.
void SetAttribute(xmlNode* element, const char* name, const std::string& value);

// The first child element with this local name (any namespace), or null.
xmlNode* ChildElement(const xmlNode* parent, const char* local_name);

}  // namespace cfdi33::seal

#endif
