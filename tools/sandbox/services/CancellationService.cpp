#include "sandbox/services/CancellationService.h"

#include "sandbox/services/Acknowledgements.h"
#include "sandbox/services/StatusQuery.h"
#include "sandbox/signing/SignedDocument.h"
#include "sandbox/wire/ServiceError.h"
#include "sandbox/wire/WireReply.h"

#include <algorithm>
#include <cctype>

namespace cfdi33::sandbox {
namespace {

// Stored with the record and sent to clients. Answer also compares the stored text with two of
// them, so changing the wording changes how existing records are judged.
constexpr const char* kCancelledWithoutAcceptance = "Cancelado sin aceptación";
constexpr const char* kCancelledWithAcceptance = "Cancelado con aceptación";
constexpr const char* kInProcess = "En proceso";
constexpr const char* kRejected = "Solicitud rechazada";

[[noreturn]] void Incomplete(const std::string& detail) {
    throw RequestRejected(error_code::kSignedDocumentIncomplete,
                          "The signed document is incomplete", detail);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The empty attribute is refused first, as otherwise it would match a certificate that yields no
// RFC.
void RequireSigner(const SignedDocument& document, const std::string& rfc, const char* attribute) {
    if (rfc.empty()) Incomplete(std::string("attribute ") + attribute + " is missing");
    if (document.signer_rfc != rfc)
        throw RequestRejected(error_code::kSignerNotRequester,
                              "The signing certificate does not belong to the RFC of the document",
                              std::string(attribute) + " " + rfc + ", certificate " +
                                  (document.signer_rfc.empty() ? "(no RFC)" : document.signer_rfc));
}

struct Folio {
    std::string uuid;
    std::string motivo;
    std::string folio_sustitucion;
};

// Accepts both forms, even mixed; within a group the Folio entries come before the UUID ones. The
// whole list is checked before it is returned, so one bad entry refuses the request before any
// document is changed.
std::vector<Folio> ReadCancellationFolios(xmlNode* root) {
    std::vector<Folio> folios;
    for (xmlNode* group : ChildElements(root, "Folios")) {
        for (xmlNode* element : ChildElements(group, "Folio"))
            folios.push_back({AttributeOf(element, "UUID"), AttributeOf(element, "Motivo"),
                              AttributeOf(element, "FolioSustitucion")});
        // The earlier form names the UUID as element content.
        for (xmlNode* element : ChildElements(group, "UUID"))
            folios.push_back({TextOf(element), "", ""});
    }
    if (folios.empty()) Incomplete("no Folios/Folio element");
    for (const auto& folio : folios) {
        if (folio.uuid.empty()) Incomplete("a Folio without UUID");
        // An empty Motivo passes, since the UUID form has none; when given, it must be one of the
        // four codes.
        if (!folio.motivo.empty() && folio.motivo != "01" && folio.motivo != "02" &&
            folio.motivo != "03" && folio.motivo != "04")
            Incomplete("Motivo " + folio.motivo + " is not one of 01, 02, 03, 04");
        if (folio.motivo == "01" && folio.folio_sustitucion.empty())
            Incomplete("Motivo 01 requires FolioSustitucion");
    }
    return folios;
}

}  // namespace

CancellationService::CancellationService(SandboxStore& store, const Clock& clock)
    : store_(store), clock_(clock) {}

std::string CancellationService::Now() const {
    return FormatLocalTime(clock_.Now(), kCentralMexicoOffsetMinutes);
}

// Types are matched exactly, and two names lead to Cancel. A type outside the list is refused with
// the wrong-path code, even though the HTTP path was a known one.
web::json::value CancellationService::Handle(const DocumentRequest& request) {
    const std::string& type = request.document_type;
    if (type == "CFDI_3_3_CANCELACION" || type == "CFDI_CANCELACION") return Cancel(request.xml);
    if (type == "CFDI_3_3_CANCELACION_CONSULTA_CFDI") return QueryStatus(request.xml);
    if (type == "CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES")
        return ListPending(request.xml);
    if (type == "CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA") return Answer(request.xml);
    throw RequestRejected(error_code::kWrongPath, "This document type is not served on this path",
                          type);
}

web::json::value CancellationService::Cancel(const std::string& xml) {
    SignedDocument document = VerifySignedDocument(xml, "Cancelacion");
    // The nodes belong to document, which has to stay in scope as long as root is used.
    xmlNode* root = xmlDocGetRootElement(document.doc.get());
    const std::string issuer = AttributeOf(root, "RfcEmisor");
    RequireSigner(document, issuer, "RfcEmisor");
    if (AttributeOf(root, "Fecha").empty()) Incomplete("attribute Fecha is missing");
    const std::vector<Folio> folios = ReadCancellationFolios(root);

    // Held over every lookup and update below, so that a concurrent Cancel or Answer cannot change
    // a state between the check and the write. Taken after the signature check and parsing, so
    // that these do not hold up others.
    std::lock_guard<std::mutex> lock(store_.CancellationMutex());
    std::vector<CancellationFolioResult> results;
    for (const auto& folio : folios) {
        CancellationFolioResult result{Upper(folio.uuid), "", ""};
        // Looked up anew for each folio, so a UUID listed twice is judged the second time by what
        // the first left: 201, then 202 if it was cancelled at once.
        auto record = store_.FindByUuid(folio.uuid);
        // Ownership is checked before state, so another issuer's document yields 203 and nothing
        // of its cancellation status.
        if (!record) {
            result.estatus_uuid = "205";
        } else if (record->issuer_rfc != issuer) {
            result.estatus_uuid = "203";
        } else if (record->state == DocumentState::Cancelled) {
            result.estatus_uuid = "202";
            result.estatus_cancelacion = record->cancellation_status;
        } else {
            result.estatus_uuid = "201";
            // A repeated request for a pending document is accepted again but not written, which
            // keeps the original request time.
            if (record->state == DocumentState::Pending) {
                result.estatus_cancelacion = kInProcess;
            } else if (record->needs_acceptance) {
                store_.UpdateCancellation(folio.uuid, DocumentState::Pending, kInProcess,
                                          clock_.Now());
                result.estatus_cancelacion = kInProcess;
            } else {
                store_.UpdateCancellation(folio.uuid, DocumentState::Cancelled,
                                          kCancelledWithoutAcceptance, clock_.Now());
                result.estatus_cancelacion = kCancelledWithoutAcceptance;
            }
        }
        results.push_back(result);
    }
    return DocumentReply("ACUSE_CANCELACION", CancellationAcknowledgement(Now(), issuer, results));
}

// A query must match the record in UUID, issuer, receiver and total. Any one mismatch gives the
// same answer as an unknown UUID, so the reply does not tell which value was wrong.
web::json::value CancellationService::QueryStatus(const std::string& text) {
    const StatusQuery query = ParseStatusQuery(text);
    auto record = store_.FindByUuid(query.uuid);
    StatusResult status;
    if (!record || record->issuer_rfc != query.issuer_rfc ||
        record->receiver_rfc != query.receiver_rfc || !SameTotal(record->total, query.total)) {
        status = {"N - 602: Comprobante no encontrado.", "No Encontrado", "", ""};
    } else {
        status.codigo_estatus = "S - Comprobante obtenido satisfactoriamente.";
        // A pending document still counts as in force, so it reads Vigente; its progress shows in
        // EstatusCancelacion.
        status.estado = record->state == DocumentState::Cancelled ? "Cancelado" : "Vigente";
        status.es_cancelable =
            record->needs_acceptance ? "Cancelable con aceptación" : "Cancelable sin aceptación";
        status.estatus_cancelacion = record->cancellation_status;
    }
    return DocumentReply("CANCELACION_CONSULTA_CFDI_RESULT", StatusDocument(status));
}

web::json::value CancellationService::ListPending(const std::string& text) {
    // Trims surrounding blanks: for two spaces, ABC and a line feed, first is 2 and the last kept
    // index 4, so 3 characters remain. Text of blanks alone becomes empty and is refused below.
    auto first = text.find_first_not_of(" \t\r\n");
    const std::string rfc = first == std::string::npos
                                ? std::string()
                                : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (rfc.empty() || rfc.size() > 16 || rfc.find_first_of("<>\" \t\r\n") != std::string::npos)
        throw RequestRejected(error_code::kPendingQueryMalformed,
                              "The pending-requests query is malformed",
                              "XmlString must hold the receiver's RFC");
    std::vector<PendingRequest> pending;
    for (const auto& record : store_.PendingFor(rfc))
        pending.push_back({record.uuid, record.issuer_rfc,
                           FormatLocalTime(record.requested_at, kCentralMexicoOffsetMinutes)});
    return DocumentReply("OBTENER_PETICIONES_PENDIENTES_RESULT",
                         PendingRequestsDocument(Now(), rfc, pending));
}

web::json::value CancellationService::Answer(const std::string& xml) {
    SignedDocument document = VerifySignedDocument(xml, "SolicitudAceptacionRechazo");
    xmlNode* root = xmlDocGetRootElement(document.doc.get());
    const std::string receiver = AttributeOf(root, "RfcReceptor");
    RequireSigner(document, receiver, "RfcReceptor");
    struct Answer {
        std::string uuid;
        std::string respuesta;
    };
    std::vector<Answer> answers;
    for (xmlNode* group : ChildElements(root, "Folios")) {
        auto uuids = ChildElements(group, "UUID");
        auto replies = ChildElements(group, "Respuesta");
        // Exactly one of each, since the group is what pairs a UUID with its reply; this also
        // guarantees that index 0 exists below.
        if (uuids.size() != 1 || replies.size() != 1)
            Incomplete("each Folios needs one UUID and one Respuesta");
        Answer answer{TextOf(uuids[0]), TextOf(replies[0])};
        if (answer.respuesta != "Aceptacion" && answer.respuesta != "Rechazo")
            Incomplete("Respuesta must be Aceptacion or Rechazo");
        answers.push_back(answer);
    }
    if (answers.empty()) Incomplete("no Folios element");

    std::lock_guard<std::mutex> lock(store_.CancellationMutex());
    std::vector<AnswerFolioResult> results;
    for (const auto& answer : answers) {
        AnswerFolioResult result{Upper(answer.uuid), "", answer.respuesta};
        auto record = store_.FindByUuid(answer.uuid);
        if (!record) {
            result.estatus_uuid = "1005";
        } else if (record->receiver_rfc != receiver) {
            result.estatus_uuid = "1003";
        } else if (record->state == DocumentState::Pending) {
            result.estatus_uuid = "1000";
            // Either answer ends the pending state. The original request time is passed back, so
            // the record does not take on the time of the answer.
            if (answer.respuesta == "Aceptacion")
                store_.UpdateCancellation(answer.uuid, DocumentState::Cancelled,
                                          kCancelledWithAcceptance, record->requested_at);
            else
                store_.UpdateCancellation(answer.uuid, DocumentState::Active, kRejected,
                                          record->requested_at);
        } else if (record->cancellation_status == kCancelledWithAcceptance ||
                   record->cancellation_status == kRejected) {
            // The stored text tells a document already answered, 1002, from one with no request to
            // answer, 1001, such as an active document never asked about or one cancelled without
            // acceptance.
            result.estatus_uuid = "1002";
        } else {
            result.estatus_uuid = "1001";
        }
        results.push_back(result);
    }
    return DocumentReply("PROCESAR_RESPUESTA_RESULT",
                         AnswerAcknowledgement(Now(), receiver, results));
}

}  // namespace cfdi33::sandbox
