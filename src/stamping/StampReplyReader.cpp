/*
 * Fills the host's result from a JSON reply, with the result type deciding which parts are read. A
 * success is dispatched on its first response element, whose XML is read or checked before the
 * kind is stored; acknowledgement kinds then also get the whole list copied. A captcha copies the
 * list and the error messages, a failure only the messages. Account details come last, so an
 * exception in an earlier step leaves them unread.
 */
#include "stamping/StampReplyReader.h"

#include "core/ReplyEnvelope.h"
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "stamping/ReplyDocumentReaders.h"

#include <tuple>
#include <utility>

namespace CFDI33::Impl {
namespace {

using Internal::rest_service_exception;
using Internal::WideToAnsi;

// Both members refer to strings inside the JSON value, so an instance must not outlive the reply
// it was read from.
struct ResponseElement {
    const utility::string_t& type;
    const utility::string_t& value;
};

// Throws web::json::json_exception when either field is missing or is not a string; calling it and
// ignoring the result therefore serves as a validity check.
ResponseElement ReadResponseElement(const web::json::value& element) {
    const web::json::value& type = element.at(U("ResponseType"));
    const web::json::value& value = element.at(U("ResponseValue"));
    return {type.as_string(), value.as_string()};
}

// Kinds whose documents are only checked, not copied into fields, so the host needs the response
// list to get their text. The fiscal stamp kinds are left out because their attributes go into
// Stamp.
bool IsAcknowledgementKind(StampResponseKind kind) {
    return kind == ACUSE_CANCELACION || kind == CANCELACION_CONSULTA_CFDI_RESULT ||
           kind == OBTENER_PETICIONES_PENDIENTES_RESULT || kind == PROCESAR_RESPUESTA_RESULT;
}

// Account texts are optional: a non-object parent, a missing field or a value that is not a
// string, null included, gives an empty string instead of an error.
std::string AccountText(const web::json::value& info, const utility::char_t* name,
                        const Platform::HostEncoding& encoding) {
    if (!info.is_object() || !info.has_field(name)) return {};
    const web::json::value& text = info.at(name);
    return text.is_string() ? WideToAnsi(encoding, text.as_string()) : std::string();
}

}  // namespace

void ReadStampReply(const web::json::value& reply, StampingRequestResult& result,
                    const Platform::HostEncoding& encoding) {
    // Stored before the rest is read, so the type remains set in the result if a later step
    // throws.
    result.ResultType = Internal::ReadResultType(reply);
    switch (result.ResultType) {
        case CAPTCHA:
            CopyResponseList(reply, result, encoding);
            Internal::ReadErrorMessages(reply, result, encoding);
            break;
        case SUCCESS:
            ReadFirstResponse(reply, result, encoding);
            // Relies on the kind that ReadFirstResponse has just stored, so the two calls cannot
            // be swapped.
            if (IsAcknowledgementKind(result.ResponseKind))
                CopyResponseList(reply, result, encoding);
            break;
        case FAIL: Internal::ReadErrorMessages(reply, result, encoding); break;
        default:
            throw rest_service_exception("Fail parsing response - Invalid result type",
                                         UNEXPECTED_RESULT_TYPE);
    }
    ReadAccountInfo(reply, result, encoding);
}

void ReadFirstResponse(const web::json::value& reply, StampingRequestResult& result,
                       const Platform::HostEncoding& encoding) {
    const web::json::value& list = Internal::RequireNonEmptyArray(
        reply.at(U("ResponseList")),
        "Fail parsing reponse list - ResponseList element must be of type array",
        "Fail parsing reponse list - ResponseList array must have at least one element");
    // Every element must be readable before the first one is dispatched.
    for (const web::json::value& element : list.as_array()) ReadResponseElement(element);
    const ResponseElement first = ReadResponseElement(list.at(0));

    using Check = void (*)(const std::string&);
    // Both stamp versions go through the same reader into the same Stamp record; only the stored
    // kind differs.
    static constexpr std::pair<const utility::char_t*, StampResponseKind> kStamps[] = {
        {U("TFD_1_1"), TFD_1_1},
        {U("TFD_1_0"), TFD_1_0},
    };
    static constexpr std::tuple<const utility::char_t*, StampResponseKind, Check> kDocuments[] = {
        {U("ACUSE_CANCELACION"), ACUSE_CANCELACION, CheckCancellationAcknowledgement},
        {U("CANCELACION_CONSULTA_CFDI_RESULT"), CANCELACION_CONSULTA_CFDI_RESULT,
         CheckCancellationStatus},
        {U("OBTENER_PETICIONES_PENDIENTES_RESULT"), OBTENER_PETICIONES_PENDIENTES_RESULT,
         CheckPendingRequests},
        {U("PROCESAR_RESPUESTA_RESULT"), PROCESAR_RESPUESTA_RESULT,
         CheckAcceptRejectAcknowledgement},
    };
    // The kind is written only once its document has been read.
    for (const auto& [name, kind] : kStamps) {
        if (first.type != name) continue;
        ReadFiscalStamp(Internal::WideToUtf8(first.value), result.Stamp, encoding);
        result.ResponseKind = kind;
        return;
    }
    for (const auto& [name, kind, check] : kDocuments) {
        if (first.type != name) continue;
        // The check throws on a bad document, which skips the assignment below and leaves
        // ResponseKind as it was.
        check(Internal::WideToUtf8(first.value));
        result.ResponseKind = kind;
        return;
    }
    throw rest_service_exception("Invalid or unsupported response type", UNSUPPORTED_RESPONSE_TYPE);
}

void CopyResponseList(const web::json::value& reply, StampingRequestResult& result,
                      const Platform::HostEncoding& encoding) {
    // A missing list is accepted here, unlike in ReadFirstResponse, but one that is present must
    // be a non-empty array.
    if (!reply.has_field(U("ResponseList"))) return;
    const web::json::value& list = Internal::RequireNonEmptyArray(
        reply.at(U("ResponseList")),
        "Fail parsing response list - Value element must be of type array",
        "Fail parsing response list - Value array must have at least one element");
    for (const web::json::value& element : list.as_array()) {
        const ResponseElement read = ReadResponseElement(element);
        // Elements are converted and appended one at a time and the list is not cleared first: if
        // the third of three is malformed, the first two stay in the result.
        result.ResponseList.push_back(
            StampResponse{WideToAnsi(encoding, read.type), WideToAnsi(encoding, read.value)});
    }
}

void ReadAccountInfo(const web::json::value& reply, StampingRequestResult& result,
                     const Platform::HostEncoding& encoding) {
    // Without the field both texts keep their earlier values; with it both are overwritten,
    // possibly with empty strings.
    if (!reply.has_field(U("LicenseInfo"))) return;
    const web::json::value& info = reply.at(U("LicenseInfo"));
    result.InformacionSaldo = AccountText(info, U("InformacionSaldo"), encoding);
    result.InformacionAdicional = AccountText(info, U("InformacionAdicional"), encoding);
}

}  // namespace CFDI33::Impl
