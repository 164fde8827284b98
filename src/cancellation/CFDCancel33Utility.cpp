/*
 * Wraps the build-and-sign step for callers that must not see exceptions: the outcome, good or
 * bad, comes back by value in one record. Bad input is reported by the worker through the status,
 * while exceptions are turned into a status here.
 */
#include "cancellation/CFDCancel33.h"

#include <CFDI33/CFDI33.h>

#include <new>

namespace CFDI33 {

ZOZOrived CFDCancel33Utility::sign_file(
    const unsigned char* signer_data_1, uint32_t signer_data_1_size,
    const unsigned char* signer_data_2, uint32_t signer_data_2_size, const char* signer_text,
    const char* const* uuids, uint32_t uuid_count, const char* rfc, const char* fecha,
    DocumentType document_type, const char* motivo, const char* folio_sustitucion, bool accept,
    const char* rfc_pac) {
    // Declared outside the try block so that the handlers can overwrite the same record that is
    // returned.
    ZOZOrived result;
    try {
        // The worker has no data members, so a fresh one per call costs nothing and calls share no
        // state through it.
        const CFDCancel33 worker;
        worker.BuildAndSign(signer_data_1, signer_data_1_size, signer_data_2, signer_data_2_size,
                            signer_text, uuids, uuid_count, rfc, fecha, document_type, motivo,
                            folio_sustitucion, accept, rfc_pac, result);
    } catch (const std::bad_alloc&) {
        // Building the document is the only step here that can throw.
        result.Status = SIGN_CRYPTO_ERROR;
        // An exception may leave the record half written; clearing keeps signed XML from
        // accompanying an error status.
        result.SignedXml.clear();
        result.Message = "out of memory while building the document";
    } catch (...) {
        // Nothing may reach the host as an exception.
        result.Status = SIGN_CRYPTO_ERROR;
        result.SignedXml.clear();
        result.Message = "unexpected failure while building the document";
    }
    return result;
}

}  // namespace CFDI33
