#include "DocumentSealer.h"

#include "RootAttributes.h"
#include "SealError.h"
#include "SealSignature.h"

#include <cstdio>

namespace cfdi33::seal {
namespace {

constexpr long kCentralMexicoOffsetSeconds = -6L * 3600;

std::string UtcText(std::time_t time) {
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void CheckValidityAtDate(const DocumentLayout& layout, const xmlNode* root,
                         const Certificate& certificate, std::vector<std::string>& warnings) {
    const std::string date = AttributeOf(root, layout.date);
    const auto issued = ParseDocumentDate(date);
    if (!issued) {
        warnings.push_back(std::string("cannot tell whether the certificate was valid at the "
                                       "document's date: ") +
                           layout.date + " \"" + date + "\" is not YYYY-MM-DDTHH:MM:SS");
        return;
    }
    if (*issued < certificate.NotBefore() || *issued > certificate.NotAfter())
        warnings.push_back("the certificate was not valid at the document's date " + date +
                           " (valid from " + UtcText(certificate.NotBefore()) + " to " +
                           UtcText(certificate.NotAfter()) + ")");
}

}  // namespace

xmlNode* FiscalStampOf(const xmlNode* root) {
    return ChildElement(ChildElement(root, "Complemento"), "TimbreFiscalDigital");
}

bool HasFiscalStamp(const xmlNode* root) { return FiscalStampOf(root) != nullptr; }

std::optional<std::time_t> ParseDocumentDate(const std::string& text) {
    std::tm parts{};
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        static_cast<size_t>(consumed) != text.size())
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return timegm(&parts) - kCentralMexicoOffsetSeconds;
}

SealedDocument SealDocument(std::string_view xml, const Certificate& certificate, EVP_PKEY* key,
                            const OriginalStrings& transforms) {
    const std::string number = certificate.Number();
    const std::string der = certificate.DerBase64();
    XmlDocument document = XmlDocument::Parse(xml);
    xmlNode* root = document.Root();
    const DocumentLayout& layout = LayoutOf(root);
    if (layout.kind == DocumentKind::FiscalStamp11)
        throw SealError(SealError::Kind::Document,
                        "a fiscal stamp is sealed by the stamping service, not by the issuer");
    // The same two values go into the text and the tree the cadena original is
    // made from: digits and base64 read back exactly as written, so the tree
    // is what parsing the written text would give.
    std::string text = SetRootAttribute(xml, layout.certificate_number, number);
    text = SetRootAttribute(text, layout.certificate, der);
    SetAttribute(root, layout.certificate_number, number);
    SetAttribute(root, layout.certificate, der);

    if (HasFiscalStamp(root))
        throw SealError(SealError::Kind::Document,
                        "the document is already stamped: sealing it again would void its stamp");
    const std::string issuer = AttributeOf(ChildElement(root, layout.issuer), layout.issuer_rfc);
    const std::string holder = certificate.Rfc();
    if (issuer != holder)
        throw SealError(SealError::Kind::Credentials,
                        "the certificate belongs to " + (holder.empty() ? "no RFC" : holder) +
                            ", but the document's issuer (" + layout.issuer + "/@" +
                            layout.issuer_rfc + ") is " + (issuer.empty() ? "missing" : issuer));
    if (!KeyBelongsTo(certificate, key))
        throw SealError(SealError::Kind::Credentials, "the key does not belong to the certificate");

    SealedDocument sealed;
    CheckValidityAtDate(layout, root, certificate, sealed.warnings);
    sealed.kind = layout.name;
    sealed.certificate_number = number;
    sealed.original_string = transforms.Of(document, layout.kind);
    sealed.xml = SetRootAttribute(text, layout.seal, SignText(key, sealed.original_string));
    return sealed;
}

}  // namespace cfdi33::seal
