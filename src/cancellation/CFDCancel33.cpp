/*
 * Turns the caller's values into one XML document and passes it, with the signer data, to the
 * signing module. The values are first gathered into a single record, so the null check and the
 * builder read the same data. Status, signed XML and message all come back through result.
 */
#include "cancellation/CFDCancel33.h"

#include "cancellation/CancellationDocument.h"

#include <ZozOriv.h>

#include <string>

namespace CFDI33 {

void CFDCancel33::BuildAndSign(const unsigned char* signer_data_1, uint32_t signer_data_1_size,
                               const unsigned char* signer_data_2, uint32_t signer_data_2_size,
                               const char* signer_text, const char* const* uuids,
                               uint32_t uuid_count, const char* rfc, const char* fecha,
                               DocumentType document_type, const char* motivo,
                               const char* folio_sustitucion, bool accept, const char* rfc_pac,
                               ZOZOrived& result) const {
    result.Status = SIGN_OK;
    const Internal::CancellationDocumentValues values{
        uuids, uuid_count, rfc, fecha, document_type, motivo, folio_sustitucion, accept, rfc_pac};
    // The builder reads these texts without testing them, so this check has to come first.
    if (const char* reason = Internal::FindNullText(values)) {
        result.Status = SIGN_NULL_ARGUMENT;
        // Drops signed XML a reused record may still hold from an earlier call.
        result.SignedXml.clear();
        result.Message = reason;
        return;
    }
    // Held in a local because the signing call receives only a pointer into its buffer.
    const std::string document = Internal::BuildCancellationDocument(values);
    // The outcome is in the record; the returned copy of the status adds nothing.
    ZozOrivature(document.c_str(), signer_data_1, signer_data_1_size, signer_data_2,
                 signer_data_2_size, signer_text, &result);
}

}  // namespace CFDI33
