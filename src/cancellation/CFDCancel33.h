// Builds a cancellation or answer document and has the signing module sign it.
#ifndef CFDI33_CANCELLATION_CFDCANCEL33_H
#define CFDI33_CANCELLATION_CFDCANCEL33_H

#include <CFDI33/CFDI33.h>

#include <cstdint>

namespace CFDI33 {

class CFDCancel33 {
public:
    virtual ~CFDCancel33() = default;

    // Fills result; a null text the document needs gives SIGN_NULL_ARGUMENT
    // and the signing module is not called.
    void BuildAndSign(const unsigned char* signer_data_1, uint32_t signer_data_1_size,
                      const unsigned char* signer_data_2, uint32_t signer_data_2_size,
                      const char* signer_text, const char* const* uuids, uint32_t uuid_count,
                      const char* rfc, const char* fecha, DocumentType document_type,
                      const char* motivo, const char* folio_sustitucion, bool accept,
                      const char* rfc_pac, ZOZOrived& result) const;
};

}  // namespace CFDI33

#endif
