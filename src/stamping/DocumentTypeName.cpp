/*
 * Turns a document type into the text sent for it by scanning a constant table, and throws for a
 * value the table lacks.
 */
#include "stamping/DocumentTypeName.h"

#include "core/RestServiceException.h"

#include <array>
#include <utility>

namespace CFDI33::Impl {

const utility::char_t* DocumentTypeName(DocumentType type) {
    // The size is written out, so a ninth row fails to compile until 8 is raised, and removing a
    // row without lowering it leaves an entry whose name is null.
    static constexpr std::array<std::pair<DocumentType, const utility::char_t*>, 8> kNames{{
        {CFDI_3_3, U("CFDI_3_3")},
        {CFDI_RETENCIONES_1_0, U("CFDI_RETENCIONES_1_0")},
        {CFDI_3_3_CANCELACION, U("CFDI_3_3_CANCELACION")},
        {CFDI_3_3_CANCELACION_CONSULTA_CFDI, U("CFDI_3_3_CANCELACION_CONSULTA_CFDI")},
        {CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES,
         U("CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES")},
        {CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA, U("CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA")},
        {CFDI_4_0, U("CFDI_4_0")},
        {CFDI_CANCELACION, U("CFDI_CANCELACION")},
    }};
    for (const auto& [value, name] : kNames) {
        if (value == type) return name;
    }
    throw Internal::rest_service_exception("Invalid document type", INVALID_DOCUMENT_TYPE);
}

}  // namespace CFDI33::Impl
