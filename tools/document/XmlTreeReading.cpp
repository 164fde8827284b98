/*
 * Wraps libxml2 lookups so callers work with std::string and node pointers. IsElement is the one
 * matching rule, shared by the child and descendant searches. Strings are copied out of libxml2,
 * while returned nodes still belong to the tree.
 */
#include "document/XmlTreeReading.h"

#include "handles/LibXmlHandles.h"

#include <cstring>

namespace cfdi33::document {

std::string NamespaceOf(const xmlNode* element) {
    if (element == nullptr || element->ns == nullptr || element->ns->href == nullptr) return {};
    return reinterpret_cast<const char*>(element->ns->href);
}

bool IsElement(const xmlNode* node, const char* ns, const char* local_name) {
    // The type is tested first because other node types do not carry an element's name and
    // namespace. An element without a namespace matches only an empty ns.
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), local_name) == 0 &&
           NamespaceOf(node) == ns;
}

// The null namespace argument restricts the search to unqualified attributes, so a prefixed one of
// the same local name is not found.
bool HasAttribute(const xmlNode* element, const char* name) {
    return element != nullptr &&
           xmlHasNsProp(element, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr;
}

std::string AttributeOf(const xmlNode* element, const char* name) {
    if (element == nullptr) return {};
    // libxml2 returns an allocated copy; the handle owns it until the text is in the string.
    const handles::XmlTextPtr value(
        xmlGetNoNsProp(element, reinterpret_cast<const xmlChar*>(name)));
    return value ? reinterpret_cast<const char*>(value.get()) : std::string();
}

std::string TextOf(const xmlNode* element) {
    if (element == nullptr) return {};
    // The content includes the text of nested elements, joined together.
    const handles::XmlTextPtr value(xmlNodeGetContent(element));
    if (!value) return {};
    const std::string text(reinterpret_cast<const char*>(value.get()));
    const auto first = text.find_first_not_of(" \t\r\n");
    // White space alone must return here, since substr at npos would throw. Otherwise "  AB C "
    // has first 2 and last 5, giving the 4 characters "AB C".
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<xmlNode*> ChildElements(const xmlNode* parent, const char* ns, const char* local_name) {
    std::vector<xmlNode*> children;
    for (xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr;
         child = child->next)
        if (IsElement(child, ns, local_name)) children.push_back(child);
    return children;
}

xmlNode* ChildElement(const xmlNode* parent, const char* ns, const char* local_name) {
    for (xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr;
         child = child->next)
        if (IsElement(child, ns, local_name)) return child;
    return nullptr;
}

// Walks with an explicit stack instead of recursion, so depth does not consume the call stack. A
// match is still searched below, so nested matches are found as well.
std::vector<xmlNode*> DescendantElements(const xmlNode* root, const char* ns,
                                         const char* local_name) {
    std::vector<xmlNode*> found;
    std::vector<xmlNode*> pending{const_cast<xmlNode*>(root)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (IsElement(node, ns, local_name)) found.push_back(node);
        // Only elements are queued; text and comments cannot contain a match.
        for (xmlNode* child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
    }
    return found;
}

}  // namespace cfdi33::document
