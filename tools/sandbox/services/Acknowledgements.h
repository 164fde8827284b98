// The documents the cancellation path answers with: "Acuse",
// "ConsultaResult", "AcusePeticionesPendientes" and "AcuseAceptacionRechazo".
#ifndef CFDI33_TOOLS_SANDBOX_ACKNOWLEDGEMENTS_H
#define CFDI33_TOOLS_SANDBOX_ACKNOWLEDGEMENTS_H

#include <string>
#include <vector>

namespace cfdi33::sandbox {

struct CancellationFolioResult {
    std::string uuid;
    std::string estatus_uuid;         // 201, 202, 203, 205
    std::string estatus_cancelacion;  // where the document stands now; empty when unknown
};

std::string CancellationAcknowledgement(const std::string& fecha, const std::string& rfc_emisor,
                                        const std::vector<CancellationFolioResult>& folios);

struct StatusResult {
    std::string codigo_estatus;
    std::string estado;         // "Vigente", "Cancelado", "No Encontrado"
    std::string es_cancelable;  // "Cancelable sin aceptación", "Cancelable con aceptación", ""
    std::string estatus_cancelacion;
};

std::string StatusDocument(const StatusResult& status);

struct PendingRequest {
    std::string uuid;
    std::string rfc_emisor;
    std::string fecha_solicitud;
};

std::string PendingRequestsDocument(const std::string& fecha, const std::string& rfc_receptor,
                                    const std::vector<PendingRequest>& pending);

struct AnswerFolioResult {
    std::string uuid;
    std::string estatus_uuid;  // 1000, 1001, 1002, 1003, 1005
    std::string respuesta;     // "Aceptacion" or "Rechazo", as answered
};

std::string AnswerAcknowledgement(const std::string& fecha, const std::string& rfc_receptor,
                                  const std::vector<AnswerFolioResult>& folios);

}  // namespace cfdi33::sandbox

#endif
