#include "sandbox/services/Acknowledgements.h"

#include "common/XmlEscape.h"

namespace cfdi33::sandbox {

using tools::EscapeXml;
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr const char* kSchemaNamespaces =
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
// Written as the default namespace of each root, so the unprefixed child elements belong to it
// too.
constexpr const char* kCancellationNamespace = "http://cancelacfd.sat.gob.mx";

// The leading space lets calls be chained straight after a tag name or another attribute.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + EscapeXml(value) + "\"";
}

std::string Element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + EscapeXml(text) + "</" + name + ">";
}

}  // namespace

std::string CancellationAcknowledgement(const std::string& fecha, const std::string& rfc_emisor,
                                        const std::vector<CancellationFolioResult>& folios) {
    std::string xml = std::string(kDeclaration) + "<Acuse" + kSchemaNamespaces +
                      Attribute("Fecha", fecha) + Attribute("RfcEmisor", rfc_emisor) +
                      Attribute("xmlns", kCancellationNamespace) + ">";
    for (const auto& folio : folios) {
        xml +=
            "<Folios>" + Element("UUID", folio.uuid) + Element("EstatusUUID", folio.estatus_uuid);
        // Left out rather than written empty, so a UUID that is unknown or belongs to another
        // issuer carries just its EstatusUUID.
        if (!folio.estatus_cancelacion.empty())
            xml += Element("EstatusCancelacion", folio.estatus_cancelacion);
        xml += "</Folios>";
    }
    return xml + "</Acuse>";
}

// Self-closing, as all four values travel as attributes; empty ones are still written, for
// instance EsCancelable="" when no document matches.
std::string StatusDocument(const StatusResult& status) {
    return std::string(kDeclaration) + "<ConsultaResult" + kSchemaNamespaces +
           Attribute("CodigoEstatus", status.codigo_estatus) + Attribute("Estado", status.estado) +
           Attribute("EsCancelable", status.es_cancelable) +
           Attribute("EstatusCancelacion", status.estatus_cancelacion) +
           Attribute("xmlns", kCancellationNamespace) + "/>";
}

// CodEstatus tells the two cases apart: 1101 with an empty list, 1100 with at least one entry.
std::string PendingRequestsDocument(const std::string& fecha, const std::string& rfc_receptor,
                                    const std::vector<PendingRequest>& pending) {
    std::string xml = std::string(kDeclaration) + "<AcusePeticionesPendientes" + kSchemaNamespaces +
                      Attribute("Fecha", fecha) + Attribute("RfcReceptor", rfc_receptor) +
                      Attribute("CodEstatus", pending.empty() ? "1101" : "1100") +
                      Attribute("xmlns", kCancellationNamespace) + ">";
    for (const auto& request : pending) {
        xml += "<UUID" + Attribute("RfcEmisor", request.rfc_emisor) +
               Attribute("FechaSolicitud", request.fecha_solicitud) + ">" +
               EscapeXml(request.uuid) + "</UUID>";
    }
    return xml + "</AcusePeticionesPendientes>";
}

// CodEstatus is a fixed 1000 for the request as a whole; how each folio fared stands in its own
// EstatusUUID, which may differ, such as 1005 for an unknown UUID.
std::string AnswerAcknowledgement(const std::string& fecha, const std::string& rfc_receptor,
                                  const std::vector<AnswerFolioResult>& folios) {
    std::string xml = std::string(kDeclaration) + "<AcuseAceptacionRechazo" + kSchemaNamespaces +
                      Attribute("Fecha", fecha) + Attribute("RfcReceptor", rfc_receptor) +
                      Attribute("CodEstatus", "1000") + Attribute("xmlns", kCancellationNamespace) +
                      ">";
    for (const auto& folio : folios) {
        xml += "<Folios>" + Element("UUID", folio.uuid) +
               Element("EstatusUUID", folio.estatus_uuid) + Element("Respuesta", folio.respuesta) +
               "</Folios>";
    }
    return xml + "</AcuseAceptacionRechazo>";
}

}  // namespace cfdi33::sandbox
