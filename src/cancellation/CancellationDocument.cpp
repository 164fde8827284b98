#include "cancellation/CancellationDocument.h"

#include "cancellation/CancellationXmlEscape.h"

namespace CFDI33::Internal {
namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";
// Each declaration starts with a space, so the text can directly follow an element name.
constexpr const char* kSchemaNamespaces =
    R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";

std::string Attribute(const char* name, const char* value) {
    return std::string(" ") + name + "=\"" + EscapeXml(value) + "\"";
}

// Also closes the start tag, so it has to be the last attribute appended.
std::string NamespaceAttribute() { return Attribute("xmlns", kCancellationNamespace) + ">"; }

// The values are concatenated rather than put in place of placeholders, so a
// value holding a placeholder's text ("@Fecha") stays as it is.
std::string CancellationFolios(const CancellationDocumentValues& values) {
    std::string folios;
    for (uint32_t i = 0; i < values.uuid_count; ++i) {
        folios += "<Folios><Folio UUID=\"" + EscapeXml(values.uuids[i]) + "\" Motivo=\"" +
                  EscapeXml(values.motivo) + "\" ";
        // An empty text leaves the attribute out altogether. With UUID A, motivo 02 and no
        // substitute, the Folio element carries just UUID and Motivo, followed by two spaces
        // before its closing slash.
        if (values.folio_sustitucion[0] != '\0')
            folios += "FolioSustitucion=\"" + EscapeXml(values.folio_sustitucion) + "\"";
        folios += " /></Folios>";
    }
    return folios;
}

std::string AnswerFolios(const CancellationDocumentValues& values) {
    std::string folios;
    // One answer applies to the whole list; accepting some UUIDs and rejecting others takes
    // separate documents.
    const char* answer = values.accept ? "Aceptacion" : "Rechazo";
    for (uint32_t i = 0; i < values.uuid_count; ++i)
        folios += "<Folios><UUID>" + EscapeXml(values.uuids[i]) + "</UUID><Respuesta>" + answer +
                  "</Respuesta></Folios>";
    return folios;
}

}  // namespace

bool IsAnswerDocument(DocumentType document_type) {
    return document_type == CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA;
}

const char* FindNullText(const CancellationDocumentValues& values) {
    if (values.rfc == nullptr) return "rfc is a null pointer";
    if (values.fecha == nullptr) return "fecha is a null pointer";
    if (IsAnswerDocument(values.document_type) && values.rfc_pac == nullptr)
        return "rfc_pac is a null pointer";
    // With no UUIDs the folio loops never run, so the list, motivo and folio_sustitucion are not
    // read and may be null.
    if (values.uuid_count == 0) return nullptr;
    if (values.uuids == nullptr) return "uuids is a null pointer while uuid_count is not 0";
    for (uint32_t i = 0; i < values.uuid_count; ++i)
        if (values.uuids[i] == nullptr) return "an entry of uuids is a null pointer";
    // The answer document writes neither motivo nor folio_sustitucion, so nulls there are
    // accepted.
    if (IsAnswerDocument(values.document_type)) return nullptr;
    if (values.motivo == nullptr) return "motivo is a null pointer";
    if (values.folio_sustitucion == nullptr) return "folio_sustitucion is a null pointer";
    return nullptr;
}

std::string BuildCancellationDocument(const CancellationDocumentValues& values) {
    std::string document = kDeclaration;
    if (IsAnswerDocument(values.document_type)) {
        // The std::string wrapper is needed because two character pointers cannot be added. The
        // rfc value is written as RfcReceptor here, but as RfcEmisor in the cancellation.
        document += std::string("<SolicitudAceptacionRechazo") + kSchemaNamespaces +
                    Attribute("RfcReceptor", values.rfc) +
                    Attribute("RfcPacEnviaSolicitud", values.rfc_pac) +
                    Attribute("Fecha", values.fecha) + NamespaceAttribute() + AnswerFolios(values) +
                    "</SolicitudAceptacionRechazo>";
    } else {
        document += std::string("<Cancelacion") + kSchemaNamespaces +
                    Attribute("Fecha", values.fecha) + Attribute("RfcEmisor", values.rfc) +
                    NamespaceAttribute() + CancellationFolios(values) + "</Cancelacion>";
    }
    return document;
}

}  // namespace CFDI33::Internal
