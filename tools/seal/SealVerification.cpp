#include "SealVerification.h"

#include "DocumentSealer.h"
#include "SealError.h"
#include "SealSignature.h"

#include <algorithm>

namespace cfdi33::seal {
namespace {

VerificationCheck Passed(const char* name, std::string reason) {
    return {name, true, std::move(reason)};
}

VerificationCheck Failed(const char* name, std::string reason) {
    return {name, false, std::move(reason)};
}

VerificationCheck CheckCertificateNumber(const xmlNode* root, const DocumentLayout& layout,
                                         const char* name, const Certificate& certificate) {
    const std::string written = AttributeOf(root, layout.certificate_number);
    const std::string actual = certificate.Number();
    if (written == actual)
        return Passed(name, std::string(layout.certificate_number) + " " + actual);
    return Failed(name, std::string(layout.certificate_number) + " is \"" + written +
                            "\", the certificate's number is " + actual);
}

void CheckStamp(const xmlNode* stamp, const Certificate* stamp_certificate,
                const OriginalStrings& transforms, VerificationReport& report) {
    const DocumentLayout& layout = LayoutOf(DocumentKind::FiscalStamp11);
    if (AttributeOf(stamp, "Version") != layout.version) {
        report.checks.push_back(Failed("stamp_sello_sat", "the fiscal stamp's Version is \"" +
                                                              AttributeOf(stamp, "Version") +
                                                              "\", only 1.1 is checked"));
        return;
    }
    if (stamp_certificate == nullptr) {
        report.checks.push_back(
            Failed("stamp_sello_sat",
                   "not checked: SelloSAT needs the stamping certificate (--stamp-cert)"));
        return;
    }
    report.checks.push_back(
        CheckCertificateNumber(stamp, layout, "stamp_certificate_number", *stamp_certificate));
    XmlDocument alone = XmlDocument::CopyOf(stamp);
    const std::string original = transforms.Of(alone, DocumentKind::FiscalStamp11);
    if (SealVerifies(stamp_certificate->PublicKey(), original, AttributeOf(stamp, "SelloSAT")))
        report.checks.push_back(
            Passed("stamp_sello_sat", "SelloSAT verifies over the stamp's cadena original"));
    else
        report.checks.push_back(
            Failed("stamp_sello_sat",
                   "SelloSAT does not verify over the stamp's cadena original with the stamping "
                   "certificate " +
                       stamp_certificate->Number()));
}

}  // namespace

bool VerificationReport::AllPassed() const {
    return !checks.empty() && std::all_of(checks.begin(), checks.end(),
                                          [](const VerificationCheck& c) { return c.passed; });
}

VerificationCheck CheckIssuerSeal(XmlDocument& document, const DocumentLayout& layout,
                                  const OriginalStrings& transforms) {
    const xmlNode* root = document.Root();
    if (!HasAttribute(root, layout.seal))
        return Failed("seal", std::string("the document has no ") + layout.seal);
    const auto certificate = Certificate::FromBase64(AttributeOf(root, layout.certificate));
    if (!certificate)
        return Failed("seal", std::string("no readable certificate in ") + layout.certificate);
    const std::string original = transforms.Of(document, layout.kind);
    if (SealVerifies(certificate->PublicKey(), original, AttributeOf(root, layout.seal)))
        return Passed("seal", std::string(layout.seal) +
                                  " verifies over the cadena original with the certificate " +
                                  certificate->Number());
    return Failed("seal", std::string(layout.seal) +
                              " does not verify over the cadena original with the certificate " +
                              certificate->Number());
}

VerificationReport VerifyDocument(std::string_view xml, const OriginalStrings& transforms,
                                  const Certificate* stamp_certificate) {
    XmlDocument document = XmlDocument::Parse(xml);
    const DocumentLayout& layout = LayoutOf(document.Root());
    VerificationReport report;
    report.kind = layout.name;
    if (layout.kind == DocumentKind::FiscalStamp11) {
        CheckStamp(document.Root(), stamp_certificate, transforms, report);
        return report;
    }
    // Read before the transform: libxslt may change the tree.
    const auto certificate =
        Certificate::FromBase64(AttributeOf(document.Root(), layout.certificate));
    const std::string seal = AttributeOf(document.Root(), layout.seal);
    report.checks.push_back(CheckIssuerSeal(document, layout, transforms));
    if (certificate)
        report.checks.push_back(
            CheckCertificateNumber(document.Root(), layout, "certificate_number", *certificate));
    else
        report.checks.push_back(Failed(
            "certificate_number", std::string("no readable certificate in ") + layout.certificate));
    if (const xmlNode* stamp = FiscalStampOf(document.Root())) {
        if (AttributeOf(stamp, "SelloCFD") == seal)
            report.checks.push_back(Passed("stamp_sello_cfd", "SelloCFD equals Sello"));
        else
            report.checks.push_back(Failed("stamp_sello_cfd",
                                           "SelloCFD differs from Sello: the "
                                           "stamp was not issued for this seal"));
        CheckStamp(stamp, stamp_certificate, transforms, report);
    }
    return report;
}

}  // namespace cfdi33::seal
