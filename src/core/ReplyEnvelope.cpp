/*
 * Turns the shared parts of a parsed reply into the public types. Shape faults tested here raise
 * rest_service_exception with REPLY_FORMAT_ERROR, while a missing member or a wrongly typed text
 * raises the JSON library's own exception from at() or as_string(), so callers must expect both.
 */
#include "core/ReplyEnvelope.h"

#include "core/RestServiceException.h"
#include "core/TextConversion.h"

#include <array>
#include <utility>

namespace CFDI33::Internal {

ServiceResultType ReadResultType(const web::json::value& reply) {
    const web::json::value& name = reply.at(U("ResultType"));
    if (!name.is_string()) {
        throw rest_service_exception(
            "Fail parsing response - ResultType must be of type string parsing response",
            REPLY_FORMAT_ERROR);
    }
    static constexpr std::array<std::pair<const utility::char_t*, ServiceResultType>, 5> kNames{{
        {U("WARNING"), WARNING},
        {U("CAPTCHA"), CAPTCHA},
        {U("SUCCESS"), SUCCESS},
        {U("FAIL"), FAIL},
        {U("NO_FOUND"), NO_FOUND},
    }};
    // The match is exact, including case: "success" falls through to the error below.
    for (const auto& [wire_name, type] : kNames) {
        if (name.as_string() == wire_name) return type;
    }
    throw rest_service_exception("Fail parsing response - ResultType has an invalid value",
                                 REPLY_FORMAT_ERROR);
}

// Returns the very list it was given, so the result is valid only as long as the reply that holds
// it.
const web::json::value& RequireNonEmptyArray(const web::json::value& list, const char* not_an_array,
                                             const char* empty) {
    if (!list.is_array()) throw rest_service_exception(not_an_array, REPLY_FORMAT_ERROR);
    if (list.size() == 0) throw rest_service_exception(empty, REPLY_FORMAT_ERROR);
    return list;
}

void ReadErrorMessages(const web::json::value& reply, ResultHead& head,
                       const Platform::HostEncoding& encoding) {
    // A reply without the member is fine and leaves the head untouched; one that has it as null or
    // as an empty array is refused.
    if (!reply.has_field(U("ErrorMessages"))) return;
    const web::json::value& errors = RequireNonEmptyArray(
        reply.at(U("ErrorMessages")),
        "Fail parsing error codes - Errors element must be of type array",
        "Fail parsing error codes - Errors array must have at least one element");
    for (const web::json::value& record : errors.as_array()) {
        const web::json::value& code = record.at(U("Code"));
        const web::json::value& message = record.at(U("Message"));
        const web::json::value& detail = record.at(U("Detail"));
        // Filled completely before it is appended, so a conversion that throws leaves no partial
        // record in the head.
        ErrorMessage error;
        error.Code = WideToAnsi(encoding, code.as_string());
        error.Message = WideToAnsi(encoding, message.as_string());
        // Detail may be null and then stays empty, but the member itself must be present.
        if (!detail.is_null()) error.Detail = WideToAnsi(encoding, detail.as_string());
        head.ErrorMessages.push_back(std::move(error));
    }
}

}  // namespace CFDI33::Internal
