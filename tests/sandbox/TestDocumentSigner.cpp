/*
 * Builds cancellation and answer documents as text and signs them with xmlsec.
 * CancellationDocument and AnswerDocument return unsigned XML, which a test passes to SignWithCsd
 * together with the name of a certificate and key pair. Signing parses the text, appends a
 * signature template to the root, lets xmlsec fill it in and serialises the tree again. Failures
 * to parse, load or sign are thrown as runtime_error.
 */
#include "tests/sandbox/TestDocumentSigner.h"

#include "handles/LibXmlHandles.h"
#include "handles/XmlSecHandles.h"
#include "tests/support/Fixtures.h"

#include <libxml/parser.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <mutex>
#include <stdexcept>

namespace cfdi33::testing {
namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

void Initialise() {
    static std::once_flag once;
    // The libraries are set up once per process. If this throws, the flag stays unset and the next
    // call tries again.
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw std::runtime_error("xmlsec init");
    });
}

std::string EscapeAmpersand(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// Starts with a space because it is appended directly to an element name.
constexpr const char* kNamespaces =
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

}  // namespace

std::string SignWithCsd(const std::string& xml, const std::string& csd_stem) {
    Initialise();
    // Shared by all callers, so signing runs one document at a time.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string certificate = ReadFile(FixturePath("csd/" + csd_stem + ".cer"));
    const std::string key = ReadFile(FixturePath("csd/" + csd_stem + ".key"));
    const std::string password = ReadFile(FixturePath("csd/password.txt"));

    const handles::XmlDocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml",
                                               nullptr, XML_PARSE_NONET));
    if (!doc) throw std::runtime_error("test document is not XML");
    xmlNode* signature = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId,
                                                   xmlSecTransformRsaSha256Id, nullptr);
    // From here on the document owns the signature node, so it needs no release of its own.
    xmlAddChild(xmlDocGetRootElement(doc.get()), signature);
    xmlNode* reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id,
                                                         nullptr, X(""), nullptr);
    // Leaves the signature out of the digest of the document that contains it; otherwise filling
    // in the signature would change what was digested.
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
    xmlNode* key_info = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode* x509 = xmlSecTmplKeyInfoAddX509Data(key_info);
    // Adds an empty placeholder, which xmlsec fills during signing with the certificate attached
    // to the key below.
    xmlSecTmplX509DataAddCertificate(x509);

    const handles::XmlSecDSigCtxPtr context(xmlSecDSigCtxCreate(nullptr));
    // The context owns the key and frees it. It must be loaded before the certificate, which is
    // attached to it.
    context->signKey = xmlSecCryptoAppKeyLoadMemory(
        reinterpret_cast<const xmlSecByte*>(key.data()), static_cast<xmlSecSize>(key.size()),
        xmlSecKeyDataFormatPkcs8Der, password.c_str(), nullptr, nullptr);
    if (!context->signKey) throw std::runtime_error("cannot load the test key");
    if (xmlSecCryptoAppKeyCertLoadMemory(
            context->signKey, reinterpret_cast<const xmlSecByte*>(certificate.data()),
            static_cast<xmlSecSize>(certificate.size()), xmlSecKeyDataFormatDer) < 0)
        throw std::runtime_error("cannot load the test certificate");
    if (xmlSecDSigCtxSign(context.get(), signature) < 0) throw std::runtime_error("signing failed");

    xmlChar* text = nullptr;
    int size = 0;
    // Dumped without reformatting, since added whitespace would change the signed content. The
    // buffer is allocated by libxml2; the handle below frees it after the bytes are copied into
    // the result.
    xmlDocDumpMemoryEnc(doc.get(), &text, &size, "UTF-8");
    const handles::XmlTextPtr owner(text);
    return std::string(reinterpret_cast<char*>(text), static_cast<size_t>(size));
}

std::string CancellationDocument(const std::string& rfc_emisor,
                                 const std::vector<std::string>& uuids, const std::string& motivo) {
    // The RFC is escaped because it may contain an ampersand; UUIDs and reason are inserted as
    // given. Each UUID gets its own Folios element, and an empty list gives a root without any.
    std::string xml = std::string(kHead) + "<Cancelacion" + kNamespaces +
                      " Fecha=\"2024-07-01T10:00:00\" RfcEmisor=\"" + EscapeAmpersand(rfc_emisor) +
                      "\" xmlns=\"http://cancelacfd.sat.gob.mx\">";
    for (const auto& uuid : uuids)
        xml += "<Folios><Folio UUID=\"" + uuid + "\" Motivo=\"" + motivo + "\" /></Folios>";
    return xml + "</Cancelacion>";
}

std::string AnswerDocument(const std::string& rfc_receptor, const std::vector<std::string>& uuids,
                           bool accept) {
    std::string xml = std::string(kHead) + "<SolicitudAceptacionRechazo" + kNamespaces +
                      " RfcReceptor=\"" + EscapeAmpersand(rfc_receptor) +
                      "\" RfcPacEnviaSolicitud=\"SBX010101AB1\" Fecha=\"2024-07-01T10:00:00\" "
                      "xmlns=\"http://cancelacfd.sat.gob.mx\">";
    // One answer applies to the whole list: each UUID gets its own Folios element with the same
    // Respuesta, Aceptacion or Rechazo.
    for (const auto& uuid : uuids)
        xml += "<Folios><UUID>" + uuid + "</UUID><Respuesta>" +
               (accept ? "Aceptacion" : "Rechazo") + "</Respuesta></Folios>";
    return xml + "</SolicitudAceptacionRechazo>";
}

}  // namespace cfdi33::testing
