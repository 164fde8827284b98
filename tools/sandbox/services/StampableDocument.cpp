#include "sandbox/services/StampableDocument.h"

#include "common/Base64Codec.h"
#include "sandbox/signing/CsdCertificate.h"
#include "sandbox/wire/ServiceError.h"

#include "document/DocumentError.h"
#include "document/TaxDocument.h"

#include <cstdlib>
#include <optional>

namespace cfdi33::sandbox {
namespace {

struct StampableKind {
    const char* document_type;
    document::DocumentKind kind;
};

// This table alone decides which types can be stamped: both the quick type test and the full read
// go through it.
constexpr StampableKind kStampableKinds[] = {
    {"CFDI_3_3", document::DocumentKind::Cfdi33},
    {"CFDI_4_0", document::DocumentKind::Cfdi40},
    {"CFDI_RETENCIONES_1_0", document::DocumentKind::Retenciones10},
};

// The pointer refers to the static table, so it stays valid for the whole run; null means the type
// is not listed.
const StampableKind* FindKind(const std::string& document_type) {
    for (const auto& kind : kStampableKinds)
        if (document_type == kind.document_type) return &kind;
    return nullptr;
}

// Read from the same tree as every other field: what is stamped and
// recorded is what the authority's transform sees.
void ReadParties(const document::TaxDocument& tree, StampableDocument& document) {
    document.issuer_rfc = tree.IssuerRfc();
    document.receiver_rfc = tree.ReceiverRfc();
    document.total = tree.Total();
    // Withholdings take a fixed voucher type, and their total is used as pesos without conversion.
    if (document::IsWithholdings(tree.Kind())) {
        document.voucher_type = "RET";
        document.total_mxn = std::strtod(document.total.c_str(), nullptr);
        return;
    }
    document.voucher_type = tree.RootAttribute("TipoDeComprobante");
    double rate = 1;
    const std::string currency = tree.RootAttribute("Moneda");
    const std::string exchange_rate = tree.RootAttribute("TipoCambio");
    // The rate stays 1 for MXN, for XXX and when TipoCambio is missing. A total of "100.00" in USD
    // with TipoCambio "18.50" gives a total_mxn of 1850.
    if (currency != "MXN" && currency != "XXX" && !exchange_rate.empty()) {
        char* end = nullptr;
        const double parsed = std::strtod(exchange_rate.c_str(), &end);
        // strtod leaves end at the start when it reads no number, and returns 0. Taking that 0 as
        // the rate would turn total_mxn into 0, which is below any positive acceptance threshold.
        if (end != exchange_rate.c_str()) rate = parsed;
    }
    document.total_mxn = std::strtod(document.total.c_str(), nullptr) * rate;
}

}  // namespace

bool IsStampableType(const std::string& document_type) {
    return FindKind(document_type) != nullptr;
}

StampableDocument ReadStampableDocument(const std::string& document_type, const std::string& xml) {
    const StampableKind* kind = FindKind(document_type);
    if (!kind)
        throw RequestRejected(error_code::kWrongPath,
                              "This document type is not stamped on this path", document_type);
    const document::DocumentSchema& expected = document::SchemaOf(kind->kind);
    std::optional<document::TaxDocument> parsed;
    try {
        parsed = document::TaxDocument::Parse(xml);
    } catch (const document::DocumentError& error) {
        if (error.ErrorReason() == document::DocumentError::Reason::UnknownKind)
            throw RequestRejected(error_code::kDocumentTypeMismatch,
                                  "The document does not match PACDocumentType",
                                  std::string("expected ") + expected.name + ": " + error.what());
        throw RequestRejected(error_code::kDocumentNotXml, "The document is not well-formed XML",
                              error.what());
    }
    const document::TaxDocument& tree = *parsed;
    if (tree.Kind() != kind->kind)
        throw RequestRejected(
            error_code::kDocumentTypeMismatch, "The document does not match PACDocumentType",
            std::string("expected ") + expected.name + ", got " + tree.Schema().name);
    if (tree.ContainsFiscalStamp())
        throw RequestRejected(error_code::kAlreadyStamped,
                              "The document already carries a fiscal stamp");
    // A second Complemento would put the stamp returned beside another one.
    if (std::string problem = tree.StampLayoutProblem(); !problem.empty())
        throw RequestRejected(error_code::kDocumentNotXml,
                              "The document is refused by the document model", problem);

    StampableDocument document;
    document.document_type = document_type;
    document.seal = tree.Seal();
    auto seal_bytes = tools::DecodeBase64(document.seal);
    if (document.seal.empty() || !seal_bytes || seal_bytes->empty())
        throw RequestRejected(error_code::kSealMissing, "The document has no valid seal",
                              std::string("attribute ") + expected.seal);
    auto certificate_der = tools::DecodeBase64(tree.CertificateBase64());
    handles::X509Ptr certificate =
        certificate_der ? ParseDerCertificate(*certificate_der) : nullptr;
    if (!certificate)
        throw RequestRejected(error_code::kCertificateInvalid,
                              "The document has no readable certificate",
                              std::string("attribute ") + expected.certificate);
    document.certificate_number = tree.CertificateNumber();
    const std::string actual_number = CertificateNumber(certificate.get());
    if (document.certificate_number != actual_number)
        throw RequestRejected(error_code::kCertificateNumberMismatch,
                              "The certificate number does not match the certificate",
                              std::string(expected.certificate_number) + " \"" +
                                  document.certificate_number + "\", certificate " + actual_number);

    ReadParties(tree, document);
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
