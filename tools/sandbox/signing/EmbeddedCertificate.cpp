#include "sandbox/signing/EmbeddedCertificate.h"

#include "common/Base64Codec.h"
#include "handles/LibXmlHandles.h"
#include "sandbox/signing/CsdCertificate.h"
#include "sandbox/wire/ServiceError.h"

#include <xmlsec/strings.h>
#include <xmlsec/xmltree.h>

#include <vector>

namespace cfdi33::sandbox {
namespace {

[[noreturn]] void Refuse(const std::string& detail) {
    throw RequestRejected(error_code::kSignatureInvalid, "The document's signature does not verify",
                          detail);
}

bool IsDsElement(xmlNode* node, const xmlChar* name) {
    return node->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(node, name, xmlSecDSigNs) != 0;
}

// Searches the whole subtree, not just direct children, so a RetrievalMethod nested inside
// X509Data or any other element is found too.
bool HoldsRetrievalMethod(xmlNode* parent) {
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (IsDsElement(child, xmlSecNodeRetrievalMethod) || HoldsRetrievalMethod(child))
            return true;
    }
    return false;
}

// Counts across all X509Data blocks: two blocks with one certificate each give two elements, which
// the caller refuses just like none.
std::vector<xmlNode*> CertificateElements(xmlNode* key_info) {
    std::vector<xmlNode*> found;
    for (xmlNode* data = key_info->children; data; data = data->next) {
        if (!IsDsElement(data, xmlSecNodeX509Data)) continue;
        for (xmlNode* item = data->children; item; item = item->next)
            if (IsDsElement(item, xmlSecNodeX509Certificate)) found.push_back(item);
    }
    return found;
}

std::string ContentOf(xmlNode* element) {
    const handles::XmlTextPtr value(xmlNodeGetContent(element));
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

}  // namespace

EmbeddedCertificate ReadEmbeddedCertificate(xmlNode* signature) {
    xmlNode* key_info = xmlSecFindChild(signature, xmlSecNodeKeyInfo, xmlSecDSigNs);
    if (!key_info) Refuse("no ds:KeyInfo with the signing certificate");
    if (HoldsRetrievalMethod(key_info))
        Refuse("ds:RetrievalMethod is not followed: embed the signing certificate instead");
    const auto elements = CertificateElements(key_info);
    if (elements.size() != 1)
        Refuse("ds:KeyInfo must hold exactly one X509Certificate, the signer's");
    EmbeddedCertificate embedded;
    auto der = tools::DecodeBase64(ContentOf(elements.front()));
    if (der) embedded.certificate = ParseDerCertificate(*der);
    if (!embedded.certificate) Refuse("the X509Certificate is not a DER certificate in base64");
    embedded.der = std::move(*der);
    return embedded;
}

}  // namespace cfdi33::sandbox
