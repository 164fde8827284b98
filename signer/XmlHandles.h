// Owning handles for the libxml2 and xmlsec objects of one signing call.
#ifndef ZOZORIV_XML_HANDLES_H
#define ZOZORIV_XML_HANDLES_H

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <xmlsec/keys.h>
#include <xmlsec/xmldsig.h>

#include <memory>

namespace ZozOriv {

// One deleter type per release function, chosen at compile time, so the handles carry no function
// pointer of their own.
template <typename T, void (*Free)(T*)>
struct XmlDeleter {
    void operator()(T* object) const noexcept { Free(object); }
};

// xmlFree is a variable holding a function pointer, not a function, so it cannot be a template
// argument itself.
inline void FreeXmlText(xmlChar* text) { xmlFree(text); }

using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDeleter<xmlDoc, xmlFreeDoc>>;
using XmlParserCtxtPtr =
    std::unique_ptr<xmlParserCtxt, XmlDeleter<xmlParserCtxt, xmlFreeParserCtxt>>;
using XmlBufferPtr = std::unique_ptr<xmlBuffer, XmlDeleter<xmlBuffer, xmlBufferFree>>;
using XmlTextPtr = std::unique_ptr<xmlChar, XmlDeleter<xmlChar, FreeXmlText>>;
using XmlSecDSigCtxPtr =
    std::unique_ptr<xmlSecDSigCtx, XmlDeleter<xmlSecDSigCtx, xmlSecDSigCtxDestroy>>;
using XmlSecKeyPtr = std::unique_ptr<xmlSecKey, XmlDeleter<xmlSecKey, xmlSecKeyDestroy>>;

// Only the pointer type changes: nothing is copied or converted, so the text must already be UTF-8
// and must outlive the use of the result.
inline const xmlChar* XmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace ZozOriv

#endif
