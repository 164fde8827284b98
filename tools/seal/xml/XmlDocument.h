// A parsed document in the form the transforms read. libxslt may change the
// tree it transforms, so each transform gets a tree of its own.
#ifndef CFDI33_TOOLS_SEAL_XMLDOCUMENT_H
#define CFDI33_TOOLS_SEAL_XMLDOCUMENT_H

#include "document/TaxDocument.h"
#include "seal/shared/SealHandles.h"

#include <string>
#include <string_view>

namespace cfdi33::seal {

class XmlDocument {
public:
    // Through the tools' one safe parse; throws SealError (document) with
    // its reason.
    static XmlDocument Parse(std::string_view text);

    // A new document whose root is a copy of the element, with the namespaces
    // it uses declared on it.
    static XmlDocument CopyOf(const xmlNode* element);

    // Takes the tree of a document whose fields have been read.
    static XmlDocument From(document::TaxDocument&& document);

    xmlDoc* get() const { return document_.get(); }
    xmlNode* Root() const { return xmlDocGetRootElement(document_.get()); }

private:
    explicit XmlDocument(handles::XmlDocPtr document) : document_(std::move(document)) {}
    handles::XmlDocPtr document_;
};

// The document model through the safe parse; throws SealError (document).
document::TaxDocument ParseTaxDocument(std::string_view text);

// Sets (or adds) the attribute without a namespace.
void SetAttribute(xmlNode* element, const char* name, const std::string& value);

}  // namespace cfdi33::seal

#endif
