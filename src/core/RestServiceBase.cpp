#include "core/RestServiceBase.h"

#include "core/ExchangeAddress.h"
#include "core/HttpStatusPolicy.h"
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "core/TransportFailureStatus.h"
#include "platform/Pause.h"

#include <optional>
#include <string>

namespace CFDI33::Impl {

using Internal::ExchangeReply;
using Internal::rest_service_exception;
using Platform::HostEncoding;

namespace {

// Only a 200 reply that says it is JSON has its body read.
bool IsReadableReply(uint16_t status, const std::string& content_type) {
    return status == 200 && content_type.find("application/json") != std::string::npos;
}

// A body the JSON parser rejects raises its error here, before JsonToStatus,
// and so ends the attempt as code 1 rather than as a JSON access error.
ExchangeReply ResponseToJson(const Transport::HttpReply& reply) {
    if (reply.status != 200) {
        return Internal::MakeLocalError(Internal::HttpStatusToStatus(reply.status));
    }
    if (!IsReadableReply(reply.status, reply.content_type)) {
        return Internal::MakeLocalError({NOT_JSON_REPLY, ""});
    }
    return Internal::MakeServiceReply(web::json::value::parse(Internal::Utf8ToWide(reply.body)));
}

}  // namespace

RestServiceBase::RestServiceBase(const Transport::HttpTransport& transport, int32_t max_attempts,
                                 uint32_t retry_delay_ms)
    : MaxAttempts(max_attempts), RetryDelayMs(retry_delay_ms), transport_(transport) {}

StatusCodeInfo RestServiceBase::Execute(const APIContext& context, const utility::string_t& path,
                                        const void* request, void* result) {
    if (result == nullptr) return {INVALID_ARGUMENT, ""};
    // Host text ends at its first NUL, whatever the string's size, here and
    // wherever it is converted: hosts fill these strings from C buffers.
    if (context.ServiceUrl.c_str()[0] == '\0') return {MISSING_SERVICE_URL, ""};
    if (MaxAttempts <= 0) return {NOT_RUN, ""};

    const HostEncoding encoding = HostEncoding::OfCallingThread();
    std::optional<Internal::ExchangeAddress> address;
    try {
        address = Internal::ReadExchangeAddress(context, path, encoding);
    } catch (const rest_service_exception& error) {
        return {error.code, error.what()};
    }
    StatusCodeInfo outcome{NOT_RUN, ""};
    for (int32_t attempt = 0; attempt < MaxAttempts; ++attempt) {
        outcome = Exchange(*address, request, result, encoding);
        if (outcome.Code != TRANSIENT_HTTP_ERROR) break;
        // Also after the last attempt, on purpose: hosts are built around the
        // established timing of a failing call (six requests, six pauses).
        Platform::PauseCallingThread(RetryDelayMs);
    }
    return outcome;
}

// Each attempt makes a connection of its own, so a retry never inherits the
// state a failed attempt left on its connection.
StatusCodeInfo RestServiceBase::Exchange(const Internal::ExchangeAddress& address,
                                         const void* request, void* result,
                                         const HostEncoding& encoding) {
    StatusCodeInfo outcome{NOT_RUN, ""};
    try {
        Transport::HttpPost post = address.post;
        post.body = Internal::WideToUtf8(BuildRequestBody(request, encoding));
        const Transport::HttpReply reply = transport_.Post(post, IsReadableReply);
        if (reply.failure) {
            outcome = Internal::TransportFailureStatus(*reply.failure, address.secrets);
        } else {
            outcome = JsonToStatus(ResponseToJson(reply), result, encoding);
        }
    } catch (const rest_service_exception& error) {
        outcome = {error.code, error.what()};
    } catch (const std::exception& error) {
        outcome = {EXCHANGE_ERROR, address.secrets.Masked(error.what())};
    }
    return outcome;
}

StatusCodeInfo RestServiceBase::JsonToStatus(const ExchangeReply& reply, void* result,
                                             const HostEncoding& encoding) {
    if (reply.local_error) return *reply.local_error;
    try {
        ParseResult(reply.body, result, encoding);
        return {OK, ""};
    } catch (const rest_service_exception& error) {
        return {error.code, error.what()};
    } catch (const web::json::json_exception& error) {
        return {JSON_ERROR, error.what()};
    }
}

}  // namespace CFDI33::Impl
