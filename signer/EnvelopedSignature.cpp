#include "signer/EnvelopedSignature.h"

#include "handles/LibXmlHandles.h"
#include "handles/XmlSecHandles.h"
#include "signer/CertificateFields.h"
#include "signer/SignFailure.h"
#include "signer/XmlChars.h"
#include "signer/XmlSecLibrary.h"

#include <libxml/xmlsave.h>
#include <openssl/err.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmltree.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>

namespace ZozOriv {
namespace {

using cfdi33::handles::XmlBufferPtr;
using cfdi33::handles::XmlDocPtr;
using cfdi33::handles::XmlParserCtxtPtr;
using cfdi33::handles::XmlSecDSigCtxPtr;
using cfdi33::handles::XmlSecKeyPtr;
using cfdi33::handles::XmlTextPtr;

[[noreturn]] void CryptoFailure(const char* message) {
    throw SignFailure(CFDI33::SIGN_CRYPTO_ERROR, message);
}

// Needs a non-null, NUL-terminated text. The length limit comes from libxml2 taking the size as an
// int. Whitespace between elements stays in the tree, since it is part of what is digested and the
// host's text keeps it too.
XmlDocPtr ParseDocument(const char* document) {
    const std::size_t length = std::strlen(document);
    if (length > static_cast<std::size_t>(INT_MAX))
        throw SignFailure(CFDI33::SIGN_DOCUMENT_NOT_WELL_FORMED, "the document is too large");
    XmlParserCtxtPtr parser(xmlNewParserCtxt());
    if (!parser) CryptoFailure("the XML parser could not be created");
    // No network, no external entities, nothing written to stderr.
    XmlDocPtr doc(xmlCtxtReadMemory(parser.get(), document, static_cast<int>(length), nullptr,
                                    nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || xmlDocGetRootElement(doc.get()) == nullptr)
        throw SignFailure(CFDI33::SIGN_DOCUMENT_NOT_WELL_FORMED,
                          "the document is not well-formed XML");
    return doc;
}

// A null text counts as blank, as does an empty one.
bool IsBlank(const xmlChar* text) {
    for (; text != nullptr && *text != 0; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
    return true;
}

// xmlsec lays its template out on several lines; SignedInfo is signed as it
// stands, so the line breaks must go before signing.
void RemoveLayoutText(xmlNodePtr node) {
    xmlNodePtr child = node->children;
    while (child != nullptr) {
        // Read before the child may be freed, as its next pointer is gone afterwards.
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && IsBlank(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            RemoveLayoutText(child);
        }
        child = next;
    }
}

// Builds the unsigned signature as the last child of the root, with inclusive C14N, RSA-SHA1 and
// one SHA-1 reference. The returned node belongs to the document, so it is valid only while the
// document lives and must not be freed by the caller.
xmlNodePtr AppendSignatureTemplate(xmlDocPtr doc) {
    xmlNodePtr signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId,
                                                     xmlSecTransformRsaSha1Id, nullptr);
    if (signature == nullptr) CryptoFailure("the signature template could not be created");
    // Until this succeeds the signature has no owner and must be freed by hand; after it, the
    // failures below leave it to the document.
    if (xmlAddChild(xmlDocGetRootElement(doc), signature) == nullptr) {
        xmlFreeNode(signature);
        CryptoFailure("the signature template could not be created");
    }
    // The empty URI refers to the whole document that holds the signature. The enveloped transform
    // then takes the signature itself out of the digest, without which filling in its values would
    // change what was digested.
    xmlNodePtr reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id,
                                                           nullptr, XmlText(""), nullptr);
    if (reference == nullptr ||
        xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) == nullptr)
        CryptoFailure("the signature template could not be created");
    RemoveLayoutText(signature);
    return signature;
}

// The key goes on the context itself, so nothing in the template can choose it.
XmlSecKeyPtr SigningKey(EVP_PKEY* private_key) {
    XmlSecKeyPtr key(xmlSecKeyCreate());
    if (!key || EVP_PKEY_up_ref(private_key) != 1)
        CryptoFailure("the signing key could not be prepared");
    // Adopting takes over one reference to the key, which is why the count was raised above: the
    // caller's credentials keep theirs. Each step passes ownership on only when it succeeds, so a
    // failed adoption frees the reference and a failed xmlSecKeySetValue destroys the key data.
    xmlSecKeyDataPtr data = xmlSecOpenSSLEvpKeyAdopt(private_key);
    if (data == nullptr) {
        EVP_PKEY_free(private_key);
        CryptoFailure("the signing key could not be prepared");
    }
    if (xmlSecKeySetValue(key.get(), data) < 0) {
        xmlSecKeyDataDestroy(data);
        CryptoFailure("the signing key could not be prepared");
    }
    return key;
}

void Sign(xmlNodePtr signature, EVP_PKEY* private_key) {
    XmlSecDSigCtxPtr context(xmlSecDSigCtxCreate(nullptr));
    if (!context) CryptoFailure("the signature context could not be created");
    // The context destroys its signKey when it is itself destroyed, hence the release.
    context->signKey = SigningKey(private_key).release();
    // The call can return without an error and still leave the signature unsuccessful, so the
    // status is checked as well.
    if (xmlSecDSigCtxSign(context.get(), signature) < 0 ||
        context->status != xmlSecDSigStatusSucceeded)
        CryptoFailure("the document could not be signed");
}

// xmlsec wraps base64 at 64 columns; the value lies outside SignedInfo, so
// unwrapping it afterwards leaves the signature intact.
void UnwrapSignatureValue(xmlNodePtr signature) {
    xmlNodePtr value = xmlSecFindChild(signature, xmlSecNodeSignatureValue, xmlSecDSigNs);
    if (value == nullptr) CryptoFailure("the signature value is missing");
    XmlTextPtr content(xmlNodeGetContent(value));
    if (!content) CryptoFailure("the signature value is missing");
    std::string text(reinterpret_cast<const char*>(content.get()));
    // The lambda takes an unsigned char because std::isspace is undefined for negative values.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    // Emptying the element first matters, since xmlNodeAddContent appends to what is there.
    xmlNodeSetContent(value, nullptr);
    xmlNodeAddContent(value, XmlText(text.c_str()));
}

// A null namespace makes the child inherit its parent's, so everything built under the signature
// stays in the signature's namespace. The text is taken as raw characters, so an issuer name with
// an ampersand is escaped on output. Without a text the element starts empty.
xmlNodePtr AddElement(xmlNodePtr parent, const char* name, const std::string* text = nullptr) {
    xmlNodePtr child =
        xmlNewTextChild(parent, nullptr, XmlText(name), text ? XmlText(text->c_str()) : nullptr);
    if (child == nullptr) CryptoFailure("the key information could not be written");
    return child;
}

// Written after signing: KeyInfo is not covered by the reference, and writing
// it ourselves keeps xmlsec from formatting or choosing any of its values.
void AppendKeyInfo(xmlNodePtr signature, const CertificateFields& fields) {
    xmlNodePtr key_info = AddElement(signature, "KeyInfo");
    xmlNodePtr x509_data = AddElement(key_info, "X509Data");
    xmlNodePtr issuer_serial = AddElement(x509_data, "X509IssuerSerial");
    AddElement(issuer_serial, "X509IssuerName", &fields.IssuerName);
    AddElement(issuer_serial, "X509SerialNumber", &fields.SerialNumber);
    AddElement(x509_data, "X509Certificate", &fields.CertificateDer);
    xmlNodePtr rsa = AddElement(AddElement(key_info, "KeyValue"), "RSAKeyValue");
    AddElement(rsa, "Modulus", &fields.Modulus);
    AddElement(rsa, "Exponent", &fields.Exponent);
}

[[noreturn]] void WriteFailure() { CryptoFailure("the signed document could not be written"); }

// Serializes one node, or the whole document when node is null, without an XML declaration.
std::string SerializeUtf8(xmlDocPtr doc, xmlNodePtr node) {
    XmlBufferPtr buffer(xmlBufferCreate());
    if (!buffer) WriteFailure();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
    if (save == nullptr) WriteFailure();
    const long saved = node == nullptr ? xmlSaveDoc(save, doc) : xmlSaveTree(save, node);
    // Closing flushes the output into the buffer, so it comes before the buffer is read. It is
    // also tested first so that the save context is freed even when saving failed.
    if (xmlSaveClose(save) < 0 || saved < 0) WriteFailure();
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    // libxml2 ends every top-level node with a line break.
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool DeclaredUtf8(xmlDocPtr doc) {
    return doc->encoding == nullptr || xmlStrcasecmp(doc->encoding, XmlText("UTF-8")) == 0;
}

// Where the root's end tag starts, when it is the last markup of the text.
std::string_view::size_type RootEndTag(std::string_view text, xmlNodePtr root) {
    // For "<r></r>" and a line break, last is 6 and start is 3, so the tag is the one character
    // "r" and 3 is returned. "<r/>" has no end tag, and a comment after the root makes the name
    // differ; both give npos. Blanks after the name are accepted, as in "</r >".
    const auto last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || text[last] != '>') return std::string_view::npos;
    const auto start = text.rfind("</");
    if (start == std::string_view::npos) return std::string_view::npos;
    std::string name = reinterpret_cast<const char*>(root->name);
    if (root->ns != nullptr && root->ns->prefix != nullptr)
        name = reinterpret_cast<const char*>(root->ns->prefix) + (":" + name);
    const std::string_view tag = text.substr(start + 2, last - start - 2);
    const auto name_end = tag.find_first_of(" \t\r\n");
    if (tag.substr(0, name_end) != name ||
        (name_end != std::string_view::npos &&
         tag.find_first_not_of(" \t\r\n", name_end) != std::string_view::npos))
        return std::string_view::npos;
    return start;
}

// The host's text is kept byte for byte and the signature is put before the
// root's end tag; only a document that does not allow that is written anew.
std::string SignedText(const char* document, xmlDocPtr doc, xmlNodePtr signature) {
    const std::string_view original(document);
    const auto end_tag = RootEndTag(original, xmlDocGetRootElement(doc));
    // The inserted signature is UTF-8, so the surrounding text has to be UTF-8 too; a document
    // that declares no encoding counts as such. Otherwise the whole tree is written in UTF-8 under
    // a new declaration.
    if (DeclaredUtf8(doc) && end_tag != std::string_view::npos) {
        std::string text(original.substr(0, end_tag));
        text += SerializeUtf8(doc, signature);
        text += original.substr(end_tag);
        return text;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + SerializeUtf8(doc, nullptr);
}

}  // namespace

// The certificate is read before the document is parsed, so an unusable certificate is reported
// ahead of a malformed document. The host's text must stay unchanged throughout, because
// SignedText copies from it again at the end.
std::string SignEnveloped(const char* document, const SignerCredentials& credentials) {
    EnsureXmlSecInitialized();
    const CertificateFields fields = ReadCertificateFields(credentials.Certificate.get());
    XmlDocPtr doc = ParseDocument(document);
    try {
        xmlNodePtr signature = AppendSignatureTemplate(doc.get());
        Sign(signature, credentials.PrivateKey.get());
        UnwrapSignatureValue(signature);
        AppendKeyInfo(signature, fields);
        std::string signed_document = SignedText(document, doc.get(), signature);
        // OpenSSL's error queue belongs to the thread; entries left by signing could be taken for
        // errors of a later call.
        ERR_clear_error();
        return signed_document;
    } catch (...) {
        ERR_clear_error();
        // Rethrows the same exception, so a SignFailure keeps its status and message.
        throw;
    }
}

}  // namespace ZozOriv
