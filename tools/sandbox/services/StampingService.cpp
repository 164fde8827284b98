#include "sandbox/services/StampingService.h"

#include "sandbox/services/StampableDocument.h"
#include "sandbox/signing/FiscalStamp.h"
#include "sandbox/wire/ServiceError.h"
#include "sandbox/wire/Sha256Hex.h"
#include "sandbox/wire/WireReply.h"

namespace cfdi33::sandbox {

bool NeedsReceiverAcceptance(const std::string& voucher_type, const std::string& receiver_rfc,
                             double total_mxn, double threshold) {
    // The threshold itself does not count: with 1000, a total of 1000.00 needs no answer and
    // 1000.01 does. Only voucher type "I" can qualify, so withholdings, which carry "RET", never
    // do.
    return voucher_type == "I" && receiver_rfc != "XAXX010101000" &&
           receiver_rfc != "XEXX010101000" && total_mxn > threshold;
}

StampingService::StampingService(SandboxStore& store, const StampSigner& signer, const Clock& clock,
                                 const SealCheck& seal_check, const StampValidation& validation,
                                 StampingSettings settings)
    : store_(store),
      signer_(signer),
      clock_(clock),
      seal_check_(seal_check),
      validation_(validation),
      settings_(std::move(settings)) {}

web::json::value StampingService::Stamp(const std::string& account,
                                        const DocumentRequest& request) {
    if (!IsStampableType(request.document_type))
        throw RequestRejected(error_code::kWrongPath,
                              "This document type is not stamped on this path",
                              request.document_type);
    // The hash covers the exact text received, so even a changed space makes it a different
    // document that needs its own stamp.
    const std::string hash = Sha256Hex(request.xml);
    // A repeat is answered before any check: it was accepted the first time.
    if (auto previous = store_.FindStampByHash(hash)) {
        auto reply = DocumentReply("TFD_1_1", *previous);
        // The balance is only read on this path; a repeat records no stamp.
        AddLicenseInfo(reply, store_.Balance(account));
        return reply;
    }
    const StampableDocument document = ReadStampableDocument(request.document_type, request.xml);
    seal_check_.Require(request.xml);
    // One clock reading serves the validation, the stamp's printed time and stamped_at. Separate
    // readings could let a document pass the time rule at one moment and be stamped at another.
    const std::time_t now = clock_.Now();
    validation_.Require(request.xml, now);

    FiscalStampData stamp;
    stamp.uuid = NewUuid();
    stamp.fecha_timbrado = FormatLocalTime(now, kCentralMexicoOffsetMinutes);
    stamp.rfc_prov_certif = settings_.rfc_prov_certif;
    stamp.leyenda = settings_.leyenda;
    stamp.sello_cfd = document.seal;
    stamp.no_certificado_sat = signer_.CertificateNumber();

    StampRecord record;
    record.document_hash = hash;
    record.uuid = stamp.uuid;
    record.document_type = document.document_type;
    record.issuer_rfc = document.issuer_rfc;
    record.receiver_rfc = document.receiver_rfc;
    record.total = document.total;
    record.needs_acceptance =
        NeedsReceiverAcceptance(document.voucher_type, document.receiver_rfc, document.total_mxn,
                                settings_.acceptance_threshold);
    record.stamped_at = now;
    // Built last because the signed document is made from the stamp fields filled in above; a
    // later change to stamp would not reach record.tfd.
    record.tfd = BuildFiscalStampDocument(stamp, signer_);

    // The stamp is already signed by now, so with no balance it is dropped and its UUID is never
    // sent to the caller.
    const StampOutcome outcome = store_.RecordStamp(account, record);
    if (outcome.kind == StampOutcome::Kind::NoBalance) {
        auto reply =
            FailReply({{error_code::kNoBalance, "No stamps left on this account", std::nullopt}});
        AddLicenseInfo(reply, 0);
        return reply;
    }
    // The reply uses the text from the outcome and not record.tfd, so what the store returns
    // decides which stamp the caller sees.
    auto reply = DocumentReply("TFD_1_1", outcome.tfd);
    AddLicenseInfo(reply, outcome.balance);
    return reply;
}

}  // namespace cfdi33::sandbox
