/*
 * Decides whether an XML document can be stamped and extracts the fields kept for it. A table row
 * chosen by document type supplies the expected root, namespace, version and attribute names.
 * ReadStampableDocument then checks the text in stages, from well-formedness through seal and
 * certificate to the parties, and throws RequestRejected at the first failure. The order of the
 * stages decides which error is reported when several apply, and later stages rely on earlier ones
 * having passed.
 */
#include "StampableDocument.h"

#include "CsdCertificate.h"
#include "Encoding.h"
#include "ServiceError.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace cfdi33::sandbox {
namespace {

// Where each kind of document keeps what the rules look at.
struct Layout {
    const char* document_type;
    const char* root;
    const char* ns;
    const char* version;
    // This and the next two are names of attributes on the root element, not their values.
    const char* seal;
    const char* certificate;
    const char* certificate_number;
};

// A row added here is accepted by IsStampableType at once, but ReadParties reads every type other
// than CFDI_RETENCIONES_1_0 with the Comprobante names, so a new layout may need its own branch
// there.
constexpr Layout kLayouts[] = {
    {"CFDI_3_3", "Comprobante", "http://www.sat.gob.mx/cfd/3", "3.3", "Sello", "Certificado",
     "NoCertificado"},
    {"CFDI_4_0", "Comprobante", "http://www.sat.gob.mx/cfd/4", "4.0", "Sello", "Certificado",
     "NoCertificado"},
    {"CFDI_RETENCIONES_1_0", "Retenciones", "http://www.sat.gob.mx/esquemas/retencionpago/1", "1.0",
     "Sello", "Cert", "NumCert"},
};

const Layout* FindLayout(const std::string& document_type) {
    for (const auto& layout : kLayouts)
        if (document_type == layout.document_type) return &layout;
    return nullptr;
}

std::string LocalName(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon ? colon + 1 : qualified;
}

std::string Prefix(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon ? std::string(qualified, colon) : std::string();
}

// Namespace of the element's own prefix, looked up on it and its ancestors.
std::string NamespaceOf(pugi::xml_node element) {
    const std::string prefix = Prefix(element.name());
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // The nearest declaration wins, as XML scoping requires; the walk ends above the document
    // node, which has no parent.
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (pugi::xml_attribute declaration = node.attribute(attribute.c_str()))
            return declaration.value();
    }
    return {};
}

// Ignores the prefix, so "cfdi:Emisor" and "Emisor" both match, and returns the first match. No
// match, or an empty parent, gives an empty node, which lets calls be chained without null checks.
pugi::xml_node Child(pugi::xml_node parent, const char* local_name) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local_name)
            return child;
    return {};
}

bool HasFiscalStamp(pugi::xml_node root) {
    pugi::xml_node complement = Child(root, "Complemento");
    return complement && Child(complement, "TimbreFiscalDigital");
}

void ReadParties(const std::string& document_type, pugi::xml_node root,
                 StampableDocument& document) {
    if (document_type == "CFDI_RETENCIONES_1_0") {
        document.issuer_rfc = Child(root, "Emisor").attribute("RFCEmisor").value();
        pugi::xml_node national = Child(Child(root, "Receptor"), "Nacional");
        // A receiver without Nacional gets this fixed RFC and so passes the later completeness
        // check; a Nacional lacking RFCRecep yields an empty string and fails it.
        document.receiver_rfc = national ? national.attribute("RFCRecep").value() : "XEXX010101000";
        document.total = Child(root, "Totales").attribute("montoTotOperacion").value();
        document.voucher_type = "RET";
        document.total_mxn = std::strtod(document.total.c_str(), nullptr);
        return;
    }
    document.issuer_rfc = Child(root, "Emisor").attribute("Rfc").value();
    document.receiver_rfc = Child(root, "Receptor").attribute("Rfc").value();
    document.total = root.attribute("Total").value();
    document.voucher_type = root.attribute("TipoDeComprobante").value();
    double rate = 1;
    const std::string currency = root.attribute("Moneda").value();
    // Without TipoCambio the total counts at rate 1. A Total of 100.00 in USD with TipoCambio 17.5
    // gives a total_mxn of 1750, while document.total keeps the original text.
    if (currency != "MXN" && currency != "XXX" && root.attribute("TipoCambio"))
        rate = root.attribute("TipoCambio").as_double(1);
    document.total_mxn = std::strtod(document.total.c_str(), nullptr) * rate;
}

}  // namespace

bool IsStampableType(const std::string& document_type) {
    return FindLayout(document_type) != nullptr;
}

StampableDocument ReadStampableDocument(const std::string& document_type, const std::string& xml) {
    const Layout* layout = FindLayout(document_type);
    if (!layout)
        throw RequestRejected(error_code::kWrongPath,
                              "This document type is not stamped on this path", document_type);
    // pugixml hands out names and values as zero-terminated strings, so an embedded NUL could cut
    // one short unnoticed.
    if (xml.find('\0') != std::string::npos)
        throw RequestRejected(error_code::kDocumentNotXml, "The document is not well-formed XML",
                              "embedded NUL character");
    pugi::xml_document tree;
    // The bytes are read as UTF-8 whatever encoding the XML declaration names.
    pugi::xml_parse_result parsed =
        tree.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw RequestRejected(
            error_code::kDocumentNotXml, "The document is not well-formed XML",
            std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
    pugi::xml_node root = tree.document_element();
    const std::string version = root.attribute("Version").value();
    // The namespace is compared rather than the prefix, so any prefix bound to the expected
    // namespace will do.
    if (LocalName(root.name()) != layout->root || NamespaceOf(root) != layout->ns ||
        version != layout->version)
        throw RequestRejected(error_code::kDocumentTypeMismatch,
                              "The document does not match PACDocumentType",
                              std::string("expected ") + layout->root + " version " +
                                  layout->version + " in " + layout->ns + ", got " + root.name() +
                                  " version " + (version.empty() ? "(none)" : version));
    if (HasFiscalStamp(root))
        throw RequestRejected(error_code::kAlreadyStamped,
                              "The document already carries a fiscal stamp");

    StampableDocument document;
    document.document_type = document_type;
    document.seal = root.attribute(layout->seal).value();
    // Decoding only shows that the seal is non-empty Base64; document.seal keeps the encoded text.
    auto seal_bytes = DecodeBase64(document.seal);
    if (document.seal.empty() || !seal_bytes || seal_bytes->empty())
        throw RequestRejected(error_code::kSealMissing, "The document has no valid seal",
                              std::string("attribute ") + layout->seal);
    auto certificate_der = DecodeBase64(root.attribute(layout->certificate).value());
    // Bad Base64 and unreadable DER both leave this null, so the one check below covers them.
    handles::X509Ptr certificate =
        certificate_der ? ParseDerCertificate(*certificate_der) : nullptr;
    if (!certificate)
        throw RequestRejected(error_code::kCertificateInvalid,
                              "The document has no readable certificate",
                              std::string("attribute ") + layout->certificate);
    document.certificate_number = root.attribute(layout->certificate_number).value();
    const std::string actual_number = CertificateNumber(certificate.get());
    // Compared as text, so a difference in leading zeros alone is a mismatch.
    if (document.certificate_number != actual_number)
        throw RequestRejected(error_code::kCertificateNumberMismatch,
                              "The certificate number does not match the certificate",
                              std::string(layout->certificate_number) + " \"" +
                                  document.certificate_number + "\", certificate " + actual_number);

    ReadParties(document_type, root, document);
    // Missing elements and attributes were read as empty strings and are caught here. Checking
    // before the issuer comparison reports an absent RFC as incomplete, not as a mismatch.
    if (document.issuer_rfc.empty() || document.receiver_rfc.empty() || document.total.empty())
        throw RequestRejected(error_code::kDocumentIncomplete,
                              "The document lacks its issuer RFC, receiver RFC or total");
    const std::string certificate_rfc = CertificateRfc(certificate.get());
    if (certificate_rfc != document.issuer_rfc)
        throw RequestRejected(error_code::kIssuerMismatch,
                              "The certificate does not belong to the issuer",
                              "issuer " + document.issuer_rfc + ", certificate " + certificate_rfc);
    return document;
}

}  // namespace cfdi33::sandbox
