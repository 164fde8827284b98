/*
 * Builds the libxml2 trees the seal code works on and turns parse failures into SealError of kind
 * Document, so a caller meets one exception type. Parse, CopyOf and From each end in the private
 * constructor, which takes over the finished tree. ParseTaxDocument yields the document model
 * instead, and From can later take the tree out of such a model.
 */
#include "seal/xml/XmlDocument.h"

#include "document/DocumentError.h"
#include "document/SafeXmlParser.h"
#include "seal/shared/SealError.h"

namespace cfdi33::seal {

XmlDocument XmlDocument::Parse(std::string_view text) {
    try {
        return XmlDocument(document::ParseSafeXml(text));
    } catch (const document::DocumentError& error) {
        throw SealError(SealError::Kind::Document, error.what());
    }
}

XmlDocument XmlDocument::CopyOf(const xmlNode* element) {
    handles::XmlDocPtr document(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNode* copy =
        document ? xmlDocCopyNode(const_cast<xmlNode*>(element), document.get(), 1) : nullptr;
    if (copy == nullptr) throw SealError(SealError::Kind::Document, "cannot copy an element");
    xmlDocSetRootElement(document.get(), copy);
    // Runs after the copy is the root: it declares on the copy the namespaces the element had from
    // ancestors that were not copied.
    xmlReconciliateNs(document.get(), copy);
    return XmlDocument(std::move(document));
}

XmlDocument XmlDocument::From(document::TaxDocument&& document) {
    return XmlDocument(std::move(document).ReleaseTree());
}

document::TaxDocument ParseTaxDocument(std::string_view text) {
    try {
        return document::TaxDocument::Parse(text);
    } catch (const document::DocumentError& error) {
        throw SealError(SealError::Kind::Document, error.what());
    }
}

void SetAttribute(xmlNode* element, const char* name, const std::string& value) {
    if (xmlSetProp(element, reinterpret_cast<const xmlChar*>(name),
                   reinterpret_cast<const xmlChar*>(value.c_str())) == nullptr)
        throw SealError(SealError::Kind::Document, std::string("cannot set ") + name);
}

}  // namespace cfdi33::seal
