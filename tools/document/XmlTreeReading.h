// Reading a parsed tree the way the schemas name things: an element is its
// namespace and local name, never its prefix, and attributes are the
// unqualified ones the schemas define.
#ifndef CFDI33_TOOLS_DOCUMENT_XMLTREEREADING_H
#define CFDI33_TOOLS_DOCUMENT_XMLTREEREADING_H

#include <libxml/tree.h>

#include <string>
#include <vector>

namespace cfdi33::document {

// The element's namespace URI; empty when it has none.
std::string NamespaceOf(const xmlNode* element);

bool IsElement(const xmlNode* node, const char* ns, const char* local_name);

// The attribute without a namespace; empty when absent or for a null element.
bool HasAttribute(const xmlNode* element, const char* name);
std::string AttributeOf(const xmlNode* element, const char* name);

// The element's text with surrounding white space removed.
std::string TextOf(const xmlNode* element);

// Child elements with this namespace and local name, in document order.
std::vector<xmlNode*> ChildElements(const xmlNode* parent, const char* ns, const char* local_name);
// The first of them, or null (also for a null parent).
xmlNode* ChildElement(const xmlNode* parent, const char* ns, const char* local_name);

// Every element below the root (and the root) with this namespace and local
// name, wherever it is.
std::vector<xmlNode*> DescendantElements(const xmlNode* root, const char* ns,
                                         const char* local_name);

}  // namespace cfdi33::document

#endif
