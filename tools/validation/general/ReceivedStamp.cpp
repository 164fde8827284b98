/*
 * Picks out the stamp that belongs to a document, reads its time and verifies its seal. The node
 * OwnStamp returns can be handed to the other two functions as it is: all three read it anew
 * through FieldsOf and share no state. A null or unreadable stamp yields null, no time or no
 * finding, never an exception from the reading.
 */
#include "validation/general/ReceivedStamp.h"

#include "document/DocumentDate.h"
#include "document/DocumentError.h"
#include "document/FiscalStampFields.h"
#include "seal/SealVerification.h"
#include "seal/shared/SealError.h"
#include "validation/findings/NodePath.h"

namespace cfdi33::validation {
namespace {

std::optional<document::FiscalStampFields> FieldsOf(const xmlNode* stamp) {
    if (!stamp) return std::nullopt;
    try {
        return document::ReadFiscalStamp(stamp);
    } catch (const document::DocumentError&) {
        return std::nullopt;
    }
}

}  // namespace

const xmlNode* OwnStamp(const document::TaxDocument& document) {
    const xmlNode* stamp = document.FiscalStamp();
    const auto fields = FieldsOf(stamp);
    const std::string seal = document.Seal();
    // Without the empty test, a document with no Sello would match a stamp whose SelloCFD is
    // empty.
    if (!fields || seal.empty() || fields->sello_cfd != seal) return nullptr;
    return stamp;
}

std::optional<std::time_t> StampingTime(const xmlNode* stamp) {
    const auto fields = FieldsOf(stamp);
    if (!fields) return std::nullopt;
    return document::ParseDocumentDate(fields->stamped_at);
}

void CheckStampSeal(const xmlNode* stamp,
                    const std::vector<std::shared_ptr<const seal::Certificate>>& certificates,
                    const seal::OriginalStrings& transforms, FindingSink& sink) {
    const auto fields = FieldsOf(stamp);
    if (!fields) return;
    const seal::Certificate* certificate = nullptr;
    // Null entries are skipped; of two certificates with the same number the later is used.
    for (const auto& candidate : certificates)
        if (candidate && candidate->Number() == fields->certificate_number_sat)
            certificate = candidate.get();
    if (!certificate) {
        sink.Note(std::string("the stamp's seal (SelloSAT) was not checked: ") +
                  (certificates.empty() ? "no stamp certificate given (--stamp-cert)"
                                        : "no stamp certificate given numbered " +
                                              fields->certificate_number_sat + " (--stamp-cert)"));
        return;
    }
    const std::string node = NodePath(stamp);
    const std::string expected =
        "a SelloSAT that verifies over the stamp's cadena original with "
        "the stamp certificate " +
        certificate->Number();
    // Each failed check becomes a 302 of its own, and a SealError is turned into one too instead
    // of ending the run.
    try {
        for (const seal::VerificationCheck& check :
             seal::CheckFiscalStamp(stamp, certificate, transforms))
            if (!check.passed) sink.Refuse("302", node, "SelloSAT", expected, check.reason);
    } catch (const seal::SealError& error) {
        sink.Refuse("302", node, "SelloSAT", expected, error.what());
    }
}

}  // namespace cfdi33::validation
