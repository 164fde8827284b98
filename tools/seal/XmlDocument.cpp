/*
 * Turns text into a libxml2 tree owned by an XmlDocument, and reads or changes attributes and
 * children on its raw nodes. Parse and CopyOf both throw a document SealError rather than return
 * an object without a root. The free functions work on node pointers, which stay valid only while
 * the owning document lives. The lookups accept null and answer with nothing, so the result of one
 * can be passed straight to the next.
 */
#include "XmlDocument.h"

#include "SealError.h"
#include "TransformFence.h"

#include <climits>
#include <cstring>

namespace cfdi33::seal {

XmlDocument XmlDocument::Parse(std::string_view text) {
    // libxml2 takes the length as an int, so a longer text has to be refused before the cast
    // below.
    if (text.size() > static_cast<size_t>(INT_MAX))
        throw SealError(SealError::Kind::Document, "the document is too large");
    TransformFence fence{std::string()};
    handles::XmlParserCtxtPtr parser(xmlNewParserCtxt());
    if (!parser) throw SealError(SealError::Kind::Document, "cannot create an XML parser");
    handles::XmlDocPtr document(xmlCtxtReadMemory(parser.get(), text.data(),
                                                  static_cast<int>(text.size()), "document.xml",
                                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA));
    if (!document || !parser->wellFormed || xmlDocGetRootElement(document.get()) == nullptr) {
        const xmlError* error = xmlCtxtGetLastError(parser.get());
        // The message belongs to the parser context, so it is copied while the parser is alive.
        // libxml2 ends its messages with a newline, which is dropped so that the line number
        // follows on the same line.
        std::string reason =
            error != nullptr && error->message != nullptr ? error->message : "no root element";
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        if (error != nullptr && error->line > 0)
            reason += " (line " + std::to_string(error->line) + ")";
        throw SealError(SealError::Kind::Document,
                        "the document is not well-formed XML: " + reason);
    }
    return XmlDocument(std::move(document));
}

XmlDocument XmlDocument::CopyOf(const xmlNode* element) {
    handles::XmlDocPtr document(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNode* copy =
        document ? xmlDocCopyNode(const_cast<xmlNode*>(element), document.get(), 1) : nullptr;
    if (copy == nullptr) throw SealError(SealError::Kind::Document, "cannot copy an element");
    xmlDocSetRootElement(document.get(), copy);
    // Runs once the copy is the root: prefixes the element used may have been declared on
    // ancestors that were not copied, and they need a declaration inside the new tree.
    xmlReconciliateNs(document.get(), copy);
    return XmlDocument(std::move(document));
}

std::string NamespaceOf(const xmlNode* element) {
    if (element == nullptr || element->ns == nullptr || element->ns->href == nullptr) return {};
    return reinterpret_cast<const char*>(element->ns->href);
}

// True for an attribute that is present but empty, which AttributeOf alone cannot tell from an
// absent one.
bool HasAttribute(const xmlNode* element, const char* name) {
    return element != nullptr &&
           xmlHasNsProp(element, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr;
}

std::string AttributeOf(const xmlNode* element, const char* name) {
    if (element == nullptr) return {};
    // libxml2 allocates this string; the handle frees it after the return value has been copied.
    handles::XmlTextPtr value(xmlGetNoNsProp(element, reinterpret_cast<const xmlChar*>(name)));
    return value ? reinterpret_cast<const char*>(value.get()) : std::string();
}

void SetAttribute(xmlNode* element, const char* name, const std::string& value) {
    if (xmlSetProp(element, reinterpret_cast<const xmlChar*>(name),
                   reinterpret_cast<const xmlChar*>(value.c_str())) == nullptr)
        throw SealError(SealError::Kind::Document, std::string("cannot set ") + name);
}

xmlNode* ChildElement(const xmlNode* parent, const char* local_name) {
    if (parent == nullptr) return nullptr;
    // Looks at direct children only and passes over text and comments. The name in the node
    // excludes the prefix, so "Complemento" matches <cfdi:Complemento>.
    for (xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            std::strcmp(reinterpret_cast<const char*>(child->name), local_name) == 0)
            return child;
    return nullptr;
}

}  // namespace cfdi33::seal
