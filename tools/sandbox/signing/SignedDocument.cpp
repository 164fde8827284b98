/*
 * Accepts a signed XML document only if one enveloped signature covers all of it, and reports who
 * signed. The text is parsed, its root checked, the signature and its embedded certificate found,
 * and xmlsec run on that same tree with a short list of permitted transforms. The signer's details
 * are read last, from the certificate whose key did the verifying. Problems with the document end
 * in RequestRejected, while failures to set up xmlsec end in std::runtime_error.
 */
#include "sandbox/signing/SignedDocument.h"

#include "handles/LibXmlHandles.h"
#include "handles/XmlSecHandles.h"
#include "sandbox/signing/CsdCertificate.h"
#include "sandbox/signing/EmbeddedCertificate.h"
#include "sandbox/wire/ServiceError.h"

#include "document/DocumentError.h"
#include "document/SafeXmlParser.h"
#include "document/XmlTreeReading.h"

#include <libxml/parser.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <mutex>
#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

// Refused signatures are reported to the client; xmlsec's own messages would
// only repeat them on stderr.
void IgnoreXmlSecError(const char*, int, const char*, const char*, const char*, int, const char*) {}

// xmlsec and its OpenSSL back end are set up once for the process and left
// in place until it exits. After that, verifications with contexts of their
// own run on several threads at once.
void InitialiseXmlSec() {
    static std::once_flag once;
    // If the set-up throws, the flag stays unset and the next caller tries again; threads arriving
    // meanwhile wait here.
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecCryptoAppInit(nullptr) < 0 ||
            xmlSecCryptoInit() < 0)
            throw std::runtime_error("cannot initialise xmlsec");
        // Installed last, so messages from the set-up itself are still printed.
        xmlSecErrorsSetCallback(IgnoreXmlSecError);
    });
}

[[noreturn]] void Invalid(const std::string& detail) {
    throw RequestRejected(error_code::kSignatureInvalid, "The document's signature does not verify",
                          detail);
}

// xmlsec keeps one list for transforms inside a Reference and another for those applied to
// SignedInfo. An empty list permits everything; the first entry turns it into an allow-list.
bool Allow(xmlSecDSigCtx* context, bool reference, xmlSecTransformId id) {
    return (reference ? xmlSecDSigCtxEnableReferenceTransform(context, id)
                      : xmlSecDSigCtxEnableSignatureTransform(context, id)) == 0;
}

void RestrictTransforms(xmlSecDSigCtx* context) {
    // Only a whole-document reference with the enveloped transform and
    // canonicalisation: nothing that could leave part of the document unsigned.
    context->enabledReferenceUris = xmlSecTransformUriTypeEmpty;
    bool ok = true;
    // Canonicalisation occurs in both places: on the referenced data and on SignedInfo itself.
    for (bool reference : {true, false}) {
        ok = ok && Allow(context, reference, xmlSecTransformInclC14NId) &&
             Allow(context, reference, xmlSecTransformInclC14NWithCommentsId) &&
             Allow(context, reference, xmlSecTransformInclC14N11Id) &&
             Allow(context, reference, xmlSecTransformExclC14NId) &&
             Allow(context, reference, xmlSecTransformExclC14NWithCommentsId);
    }
    // Digests belong to references and RSA methods to the signature, so any other SignatureMethod,
    // HMAC for instance, makes the verification fail.
    ok = ok && Allow(context, true, xmlSecTransformEnvelopedId) &&
         Allow(context, true, xmlSecTransformSha1Id) &&
         Allow(context, true, xmlSecTransformSha256Id) &&
         Allow(context, false, xmlSecTransformRsaSha1Id) &&
         Allow(context, false, xmlSecTransformRsaSha256Id);
    if (!ok) throw std::runtime_error("cannot restrict the xmlsec transforms");
}

}  // namespace

std::string AttributeOf(xmlNode* element, const char* name) {
    return document::AttributeOf(element, name);
}

std::string TextOf(xmlNode* element) { return document::TextOf(element); }

std::vector<xmlNode*> ChildElements(xmlNode* parent, const char* local_name) {
    return document::ChildElements(parent, kCancellationDocumentNamespace, local_name);
}

SignedDocument VerifySignedDocument(const std::string& xml, const char* expected_root) {
    InitialiseXmlSec();

    SignedDocument result;
    try {
        result.doc = document::ParseSafeXml(xml);
    } catch (const document::DocumentError& error) {
        throw RequestRejected(error_code::kSignedDocumentNotXml,
                              "The document is not well-formed XML", error.what());
    }
    xmlNode* root = xmlDocGetRootElement(result.doc.get());
    if (!document::IsElement(root, kCancellationDocumentNamespace, expected_root))
        throw RequestRejected(error_code::kSignedDocumentTypeMismatch,
                              "The document does not match PACDocumentType",
                              std::string("expected root element ") + expected_root + " in " +
                                  kCancellationDocumentNamespace);

    // Looks at direct children of the root only; a signature nested deeper counts as missing.
    xmlNode* signature = xmlSecFindChild(root, xmlSecNodeSignature, xmlSecDSigNs);
    if (!signature)
        throw RequestRejected(error_code::kSignatureMissing, "The document is not signed",
                              "no ds:Signature child of the root element");

    EmbeddedCertificate embedded = ReadEmbeddedCertificate(signature);
    // The raw DER goes to xmlsec, which takes the public key from it; the parsed form of the same
    // certificate supplies the signer's identity below.
    handles::XmlSecKeyPtr key(
        xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(embedded.der.data()),
                                     static_cast<xmlSecSize>(embedded.der.size()),
                                     xmlSecKeyDataFormatCertDer, nullptr, nullptr, nullptr));
    if (!key) Invalid("the certificate holds no key xmlsec can use");

    // No keys manager and the key set beforehand: xmlsec then leaves KeyInfo
    // unread, so nothing it names is fetched or looked up.
    handles::XmlSecDSigCtxPtr context(xmlSecDSigCtxCreate(nullptr));
    // Not the document's fault, hence no RequestRejected.
    if (!context) throw std::runtime_error("cannot create the xmlsec context");
    // Should KeyInfo be read after all, these two settings leave RetrievalMethod no kind of URI
    // and no depth to follow.
    context->keyInfoReadCtx.retrievalMethodCtx.enabledUris = xmlSecTransformUriTypeNone;
    context->keyInfoReadCtx.maxRetrievalMethodLevel = 0;
    // The context destroys its signKey, so ownership passes here, and only once the context is
    // known to exist.
    context->signKey = key.release();
    RestrictTransforms(context.get());

    // A negative result means processing broke off, for example at a transform that is not
    // enabled. A wrong digest or signature value still returns 0 and shows only in the status, so
    // both are checked.
    if (xmlSecDSigCtxVerify(context.get(), signature) < 0)
        Invalid("the signature could not be processed");
    if (context->status != xmlSecDSigStatusSucceeded) Invalid("signature or digest mismatch");
    // Verification fills this list, so it can be counted only now. Together with the empty-URI
    // rule, one reference means one digest over the whole document.
    if (xmlSecPtrListGetSize(&context->signedInfoReferences) != 1)
        Invalid("exactly one reference is required");

    result.signer_rfc = CertificateRfc(embedded.certificate.get());
    result.certificate_number = CertificateNumber(embedded.certificate.get());
    return result;
}

}  // namespace cfdi33::sandbox
