/*
 * Runs each seal check separately and gathers named results, so one failure does not hide the
 * others. VerifyDocument first copies the strings it needs and checks the stamp while the tree is
 * intact, then moves the tree into CheckIssuerSeal, whose transform consumes it. CheckStamp serves
 * both a stamp inside a document and a standalone one. Failed checks become report entries, while
 * a stamp layout problem throws.
 */
#include "seal/SealVerification.h"

#include "document/FiscalStampFields.h"
#include "document/XmlTreeReading.h"
#include "seal/credentials/SealSignature.h"
#include "seal/shared/SealError.h"

#include <algorithm>
#include <optional>

namespace cfdi33::seal {
namespace {

// The braces fill name, passed and reason in declaration order and leave skipped at false, so
// reordering the members of VerificationCheck would break this.
VerificationCheck Passed(const char* name, std::string reason) {
    return {name, true, std::move(reason)};
}

// Also the starting point of a skipped check: CheckStamp sets the skipped flag on the result.
VerificationCheck Failed(const char* name, std::string reason) {
    return {name, false, std::move(reason)};
}

// Compares the numbers as text, so leading zeros count: "0012" does not match "12". The attribute
// is used for the wording, while name identifies the check in the report.
VerificationCheck CheckCertificateNumber(const std::string& written, const char* attribute,
                                         const char* name, const Certificate& certificate) {
    const std::string actual = certificate.Number();
    if (written == actual) return Passed(name, std::string(attribute) + " " + actual);
    return Failed(name, std::string(attribute) + " is \"" + written +
                            "\", the certificate's number is " + actual);
}

// The authority refuses a seal made with another taxpayer's CSD.
VerificationCheck CheckCertificateHolder(const std::string& issuer,
                                         const document::DocumentSchema& schema,
                                         const Certificate& certificate) {
    const std::string holder = certificate.Rfc();
    const std::string where = std::string(schema.issuer) + "/@" + schema.issuer_rfc;
    // Without the test for empty, a missing issuer would match a certificate that has no RFC, as
    // both are empty strings.
    if (!issuer.empty() && issuer == holder)
        return Passed("certificate_issuer", "the certificate belongs to the issuer " + issuer);
    return Failed("certificate_issuer", "the certificate belongs to " +
                                            (holder.empty() ? "no RFC" : holder) +
                                            ", but the issuer (" + where + ") is " +
                                            (issuer.empty() ? "missing" : issuer));
}

// A stamp is issued for one seal: an empty Sello matches no SelloCFD.
VerificationCheck CheckSelloCfd(const std::string& sello_cfd, const std::string& seal) {
    if (seal.empty()) return Failed("stamp_sello_cfd", "the document has no Sello to compare");
    if (sello_cfd == seal) return Passed("stamp_sello_cfd", "SelloCFD equals Sello");
    return Failed("stamp_sello_cfd",
                  "SelloCFD differs from Sello: the stamp was not issued for this seal");
}

// Appends one failed check when the stamp's version is unknown; otherwise two checks, which are
// both skipped when there is no stamping certificate.
void CheckStamp(const xmlNode* stamp, const Certificate* stamp_certificate,
                const OriginalStrings& transforms, VerificationReport& report) {
    std::optional<document::FiscalStampFields> fields;
    // The schema lookup guards the read, so an unknown version leaves fields empty and is reported
    // below as a failed check.
    if (document::FindSchema(stamp) != nullptr) fields = document::ReadFiscalStamp(stamp);
    if (!fields) {
        // Tries both spellings of the attribute so the message can show the version either way;
        // with neither it shows "".
        std::string version = document::AttributeOf(stamp, "Version");
        if (version.empty()) version = document::AttributeOf(stamp, "version");
        report.checks.push_back(Failed(
            "stamp_sello_sat",
            "the fiscal stamp's version is \"" + version + "\", only 1.0 and 1.1 are checked"));
        return;
    }
    const DocumentLayout& layout = LayoutOf(fields->kind);
    const document::DocumentSchema& schema = layout.Schema();
    if (stamp_certificate == nullptr) {
        // Both names still enter the report, so a reader sees what was left unchecked.
        for (const char* name : {"stamp_certificate_number", "stamp_sello_sat"}) {
            VerificationCheck skipped = Failed(name, "no --stamp-cert given");
            skipped.skipped = true;
            report.checks.push_back(std::move(skipped));
        }
        return;
    }
    report.checks.push_back(CheckCertificateNumber(fields->certificate_number_sat,
                                                   schema.certificate_number,
                                                   "stamp_certificate_number", *stamp_certificate));
    // The copy makes the stamp the root of its own document, so the transform works on the stamp
    // alone and not on the document around it.
    XmlDocument alone = XmlDocument::CopyOf(stamp);
    const std::string original = transforms.Of(alone, fields->kind);
    if (SealVerifies(stamp_certificate->PublicKey(), original, fields->sello_sat, layout.digest))
        report.checks.push_back(Passed("stamp_sello_sat", std::string(schema.seal) +
                                                              " verifies over the stamp's "
                                                              "cadena original"));
    else
        report.checks.push_back(Failed(
            "stamp_sello_sat", std::string(schema.seal) +
                                   " does not verify over the stamp's cadena original with the "
                                   "stamping certificate " +
                                   stamp_certificate->Number()));
}

}  // namespace

// all_of is true for an empty range, hence the explicit test: a report without checks has not
// passed. A skipped check has passed false and so counts against it.
bool VerificationReport::AllPassed() const {
    return !checks.empty() && std::all_of(checks.begin(), checks.end(),
                                          [](const VerificationCheck& c) { return c.passed; });
}

// With "seal" passed and both stamp checks skipped, this is true while AllPassed is false. An
// empty report gives false here too.
bool VerificationReport::NoneFailed() const {
    return !checks.empty() && std::none_of(checks.begin(), checks.end(),
                                           [](const auto& c) { return !c.passed && !c.skipped; });
}

VerificationCheck CheckIssuerSeal(document::TaxDocument document,
                                  const OriginalStrings& transforms) {
    const document::DocumentSchema& schema = document.Schema();
    // Tested before the certificate, so an unsealed document is reported for its missing seal even
    // when its certificate is unreadable too.
    if (!document.HasSeal())
        return Failed("seal", std::string("the document has no ") + schema.seal);
    const auto certificate = Certificate::FromBase64(document.CertificateBase64());
    if (!certificate)
        return Failed("seal", std::string("no readable certificate in ") + schema.certificate);
    return CheckIssuerSeal(std::move(document), *certificate, transforms);
}

VerificationCheck CheckIssuerSeal(document::TaxDocument document, const Certificate& certificate,
                                  const OriginalStrings& transforms) {
    const document::DocumentSchema& schema = document.Schema();
    const DocumentLayout& layout = LayoutOf(document.Kind());
    // Repeated from the other overload because callers can enter here directly with their own
    // certificate.
    if (!document.HasSeal())
        return Failed("seal", std::string("the document has no ") + schema.seal);
    // Copied out before the move below, which leaves document without its tree.
    const std::string seal = document.Seal();
    XmlDocument tree = XmlDocument::From(std::move(document));
    const std::string original = transforms.Of(tree, layout.kind);
    const std::string how = std::string(" over the cadena original with the certificate ") +
                            certificate.Number() + " (" + DigestName(layout.digest) + ")";
    if (SealVerifies(certificate.PublicKey(), original, seal, layout.digest))
        return Passed("seal", std::string(schema.seal) + " verifies" + how);
    return Failed("seal", std::string(schema.seal) + " does not verify" + how);
}

std::vector<VerificationCheck> CheckFiscalStamp(const xmlNode* stamp,
                                                const Certificate* stamp_certificate,
                                                const OriginalStrings& transforms) {
    VerificationReport report;
    CheckStamp(stamp, stamp_certificate, transforms, report);
    // A member of a local is not moved implicitly on return, so without std::move the vector would
    // be copied.
    return std::move(report.checks);
}

VerificationReport VerifyDocument(std::string_view xml, const OriginalStrings& transforms,
                                  const Certificate* stamp_certificate) {
    document::TaxDocument document = ParseTaxDocument(xml);
    // A second stamp would pass unseen behind the first one checked.
    if (std::string problem = document.StampLayoutProblem(); !problem.empty())
        throw SealError(SealError::Kind::Document, problem);
    const document::DocumentSchema& schema = document.Schema();
    VerificationReport report;
    report.kind = schema.name;
    // A standalone stamp has no issuer's seal to check, so the report ends with the stamp's own
    // checks.
    if (document::IsFiscalStamp(document.Kind())) {
        CheckStamp(document.Root(), stamp_certificate, transforms, report);
        return report;
    }
    // These values are taken now because the document is moved into CheckIssuerSeal before the
    // checks that use them.
    const auto certificate = Certificate::FromBase64(document.CertificateBase64());
    const std::string seal = document.Seal();
    const std::string written_number = document.CertificateNumber();
    const std::string issuer = document.IssuerRfc();
    // The stamp's checks come first in the work, last in the report: the
    // issuer's transform may change the tree the stamp is in.
    VerificationReport stamp_report;
    // Kept outside the block because SelloCFD is compared after the tree is gone.
    std::optional<document::FiscalStampFields> stamp_fields;
    if (const xmlNode* stamp = document.FiscalStamp()) {
        if (document::FindSchema(stamp) != nullptr) stamp_fields = document::ReadFiscalStamp(stamp);
        CheckStamp(stamp, stamp_certificate, transforms, stamp_report);
    }
    // Must be read before the move on the next line.
    const bool stamped = document.FiscalStamp() != nullptr;
    // This overload reads the certificate itself, so an unreadable one still gives a failed "seal"
    // entry.
    report.checks.push_back(CheckIssuerSeal(std::move(document), transforms));
    if (certificate) {
        report.checks.push_back(CheckCertificateNumber(written_number, schema.certificate_number,
                                                       "certificate_number", *certificate));
        report.checks.push_back(CheckCertificateHolder(issuer, schema, *certificate));
    } else {
        // Failing both by name keeps the report's shape: an issuer's document has "seal",
        // "certificate_number" and "certificate_issuer" in each case.
        for (const char* name : {"certificate_number", "certificate_issuer"})
            report.checks.push_back(
                Failed(name, std::string("no readable certificate in ") + schema.certificate));
    }
    if (stamped) {
        // A stamp of unknown version has no fields, so "" is compared and the check fails whether
        // or not the document has a seal. A stamped document thus gets 3 + 1 + 2 = 6 checks, or 3
        // + 1 + 1 = 5 when the stamp's version is unknown.
        report.checks.push_back(CheckSelloCfd(stamp_fields ? stamp_fields->sello_cfd : "", seal));
        for (auto& check : stamp_report.checks) report.checks.push_back(std::move(check));
    }
    return report;
}

}  // namespace cfdi33::seal
