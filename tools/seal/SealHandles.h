// Owning handles for the libxml2, libxslt and OpenSSL objects of the module.
#ifndef CFDI33_SEAL_SEAL_HANDLES_H
#define CFDI33_SEAL_SEAL_HANDLES_H

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace cfdi33::seal {

template <typename T, void (*Free)(T*)>
struct FreeWith {
    void operator()(T* p) const { Free(p); }
};

// xmlFree is a pointer variable, not a function, so it cannot be a template argument.
struct XmlFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

using XmlDocHandle = std::unique_ptr<xmlDoc, FreeWith<xmlDoc, xmlFreeDoc>>;
using XmlParserHandle = std::unique_ptr<xmlParserCtxt, FreeWith<xmlParserCtxt, xmlFreeParserCtxt>>;
using XmlString = std::unique_ptr<xmlChar, XmlFree>;
using StylesheetHandle =
    std::unique_ptr<xsltStylesheet, FreeWith<xsltStylesheet, xsltFreeStylesheet>>;
using TransformContextHandle =
    std::unique_ptr<xsltTransformContext, FreeWith<xsltTransformContext, xsltFreeTransformContext>>;
using BioHandle = std::unique_ptr<BIO, FreeWith<BIO, BIO_free_all>>;
using X509Handle = std::unique_ptr<X509, FreeWith<X509, X509_free>>;
using EvpPkeyHandle = std::unique_ptr<EVP_PKEY, FreeWith<EVP_PKEY, EVP_PKEY_free>>;
using EvpMdCtxHandle = std::unique_ptr<EVP_MD_CTX, FreeWith<EVP_MD_CTX, EVP_MD_CTX_free>>;

}  // namespace cfdi33::seal

#endif
