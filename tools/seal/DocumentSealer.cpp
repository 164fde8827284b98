/*
 * Seals a document in two parallel forms: the XML text that is returned and the parsed tree that
 * the transform reads. After the checks on kind, stamp, issuer and key, the certificate's number
 * and base64 are written into both. The tree then yields the cadena original, whose signature is
 * added to the text alone. Failed checks throw before anything is signed, whereas doubts about the
 * certificate's dates only add warnings.
 */
#include "seal/DocumentSealer.h"

#include "document/DocumentDate.h"
#include "seal/credentials/SealSignature.h"
#include "seal/shared/SealError.h"
#include "seal/xml/RootAttributes.h"

#include <ctime>

namespace cfdi33::seal {
namespace {

// Gives for example "2024-01-31T18:00:00Z"; gmtime_r fills a local struct, so no static buffer is
// shared.
std::string UtcText(std::time_t time) {
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Never refuses the document for its date: an unreadable date and one outside the validity each
// add one warning.
void CheckValidityAtDate(const document::TaxDocument& document, const Certificate& certificate,
                         std::vector<std::string>& warnings) {
    const std::string date = document.Date();
    const auto issued = document::ParseDocumentDate(date);
    if (!issued) {
        warnings.push_back(std::string("cannot tell whether the certificate was valid at the "
                                       "document's date: ") +
                           document.Schema().date + " \"" + date +
                           "\" is not YYYY-MM-DDTHH:MM:SS (with an optional UTC offset)");
        return;
    }
    // Both limits are inclusive: a document dated exactly at NotBefore or NotAfter gets no
    // warning.
    if (*issued < certificate.NotBefore() || *issued > certificate.NotAfter())
        warnings.push_back("the certificate was not valid at the document's date " + date +
                           " (valid from " + UtcText(certificate.NotBefore()) + " to " +
                           UtcText(certificate.NotAfter()) + ")");
}

}  // namespace

SealedDocument SealDocument(std::string_view xml, const Certificate& certificate, EVP_PKEY* key,
                            const OriginalStrings& transforms) {
    const std::string number = certificate.Number();
    const std::string der = certificate.DerBase64();
    document::TaxDocument document = ParseTaxDocument(xml);
    const document::DocumentSchema& schema = document.Schema();
    const DocumentLayout& layout = LayoutOf(document.Kind());
    if (document::IsFiscalStamp(document.Kind()))
        throw SealError(SealError::Kind::Document,
                        "a fiscal stamp is sealed by the stamping service, not by the issuer");
    // Anywhere, not only where a stamp belongs: a seal over a document that
    // holds one would void it.
    if (document.ContainsFiscalStamp())
        throw SealError(SealError::Kind::Document,
                        "the document is already stamped: sealing it again would void its stamp");
    const std::string issuer = document.IssuerRfc();
    const std::string holder = certificate.Rfc();
    if (issuer != holder)
        throw SealError(SealError::Kind::Credentials,
                        "the certificate belongs to " + (holder.empty() ? "no RFC" : holder) +
                            ", but the document's issuer (" + schema.issuer + "/@" +
                            schema.issuer_rfc + ") is " + (issuer.empty() ? "missing" : issuer));
    // A seal made with another key would not verify with the certificate embedded below.
    if (!KeyBelongsTo(certificate, key))
        throw SealError(SealError::Kind::Credentials, "the key does not belong to the certificate");

    SealedDocument sealed;
    CheckValidityAtDate(document, certificate, sealed.warnings);
    // The same two values go into the text and the tree the cadena original is
    // made from: digits and base64 read back exactly as written, so the tree
    // is what parsing the written text would give.
    std::string text = SetRootAttribute(xml, schema.certificate_number, number);
    text = SetRootAttribute(text, schema.certificate, der);
    SetAttribute(document.Root(), schema.certificate_number, number);
    SetAttribute(document.Root(), schema.certificate, der);

    sealed.kind = schema.name;
    sealed.certificate_number = number;
    // The tree moves out of document here, so document must not be used afterwards; schema and
    // layout are still read below and must not depend on it.
    XmlDocument tree = XmlDocument::From(std::move(document));
    // Must follow the attribute writes, so that the signed string reflects the certificate number
    // in the returned XML.
    sealed.original_string = transforms.Of(tree, layout.kind);
    sealed.xml =
        SetRootAttribute(text, schema.seal, SignText(key, sealed.original_string, layout.digest));
    return sealed;
}

}  // namespace cfdi33::seal
