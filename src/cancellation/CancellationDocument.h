// The two documents of the tax authority's cancellation schema: the
// cancellation request (Cancelacion) and the answer to pending requests
// (SolicitudAceptacionRechazo).
#ifndef CFDI33_CANCELLATION_CANCELLATIONDOCUMENT_H
#define CFDI33_CANCELLATION_CANCELLATIONDOCUMENT_H

#include <CFDI33/CFDI33.h>

#include <cstdint>
#include <string>

namespace CFDI33::Internal {

inline constexpr const char* kCancellationNamespace = "http://cancelacfd.sat.gob.mx";

struct CancellationDocumentValues {
    const char* const* uuids = nullptr;
    uint32_t uuid_count = 0;
    const char* rfc = nullptr;
    const char* fecha = nullptr;
    DocumentType document_type = CFDI_3_3_CANCELACION;
    const char* motivo = nullptr;
    const char* folio_sustitucion = nullptr;
    bool accept = false;
    const char* rfc_pac = nullptr;
};

// Only CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA builds the answer document.
bool IsAnswerDocument(DocumentType document_type);

// The reason the values cannot be read (a text the document needs is a null
// pointer), or nullptr when they can.
const char* FindNullText(const CancellationDocumentValues& values);

// The document as one line, every value escaped. Requires FindNullText to
// have returned nullptr.
std::string BuildCancellationDocument(const CancellationDocumentValues& values);

}  // namespace CFDI33::Internal

#endif
