#include "core/RestServiceBase.h"

#include "core/HttpStatusPolicy.h"
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "platform/Pause.h"

#include <string>

namespace CFDI33::Impl {

using Internal::ExchangeReply;
using Internal::rest_service_exception;
using Platform::HostEncoding;

RestServiceBase::RestServiceBase(int32_t max_attempts, uint32_t retry_delay_ms)
    : MaxAttempts(max_attempts), RetryDelayMs(retry_delay_ms) {}

StatusCodeInfo RestServiceBase::Execute(const APIContext& context, const utility::string_t& path,
                                        const void* request, void* result) {
    if (result == nullptr) return {INVALID_ARGUMENT, ""};
    // Host text ends at its first NUL, whatever the string's size, here and
    // wherever it is converted: hosts fill these strings from C buffers.
    if (context.ServiceUrl.c_str()[0] == '\0') return {MISSING_SERVICE_URL, ""};

    const HostEncoding encoding = HostEncoding::OfCallingThread();
    StatusCodeInfo outcome{NOT_RUN, ""};
    for (int32_t attempt = 0; attempt < MaxAttempts; ++attempt) {
        outcome = Exchange(context, path, request, result, encoding);
        if (outcome.Code != TRANSIENT_HTTP_ERROR) break;
        // Also after the last attempt, on purpose: hosts are built around the
        // established timing of a failing call (six requests, six pauses).
        Platform::PauseCallingThread(RetryDelayMs);
    }
    return outcome;
}

StatusCodeInfo RestServiceBase::Exchange(const APIContext& context, const utility::string_t& path,
                                         const void* request, void* result,
                                         const HostEncoding& encoding) {
    StatusCodeInfo outcome{NOT_RUN, ""};
    try {
        web::http::client::http_client client = CreateClient(context, path, encoding);
        web::http::http_request post(web::http::methods::POST);
        post.set_body(BuildRequestBody(request, encoding));
        outcome = client.request(post)
                      .then(ResponseToJson)
                      .then([this, result, &encoding](const ExchangeReply& reply) {
                          return JsonToStatus(reply, result, encoding);
                      })
                      .get();
    } catch (const rest_service_exception& error) {
        outcome = {error.code, error.what()};
    } catch (const web::http::http_exception& error) {
        outcome = {TRANSIENT_HTTP_ERROR, error.what()};
    } catch (const std::exception& error) {
        outcome = {EXCHANGE_ERROR, error.what()};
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

namespace {

// The HTTP library needs a scheme and an explicit port to reach a proxy given
// as a bare "host" or "host:port".
web::uri ProxyUri(const utility::string_t& address) {
    const utility::string_t with_scheme =
        address.find(U("://")) == utility::string_t::npos ? U("http://") + address : address;
    web::uri_builder builder{web::uri(with_scheme)};
    if (builder.port() <= 0) builder.set_port(80);
    return builder.to_uri();
}

}  // namespace

web::http::client::http_client CreateClient(const APIContext& context,
                                            const utility::string_t& path,
                                            const HostEncoding& encoding) {
    web::http::client::http_client_config config;
    if (context.ProxyHost.c_str()[0] != '\0') {
        std::string address = context.ProxyHost.c_str();
        if (context.ProxyPort > 0) address += ":" + std::to_string(context.ProxyPort);
        web::web_proxy proxy(ProxyUri(Internal::AnsiToWide(encoding, address.c_str())));
        if (context.ProxyUser.c_str()[0] != '\0') {
            proxy.set_credentials(
                web::credentials(Internal::AnsiToWide(encoding, context.ProxyUser.c_str()),
                                 Internal::AnsiToWide(encoding, context.ProxyPassword.c_str())));
        }
        config.set_proxy(proxy);
    }
    const utility::string_t address =
        Internal::AnsiToWide(encoding, context.ServiceUrl.c_str()) + path;
    return web::http::client::http_client(address, config);
}

pplx::task<ExchangeReply> ResponseToJson(web::http::http_response response) {
    if (response.status_code() != web::http::status_codes::OK) {
        return pplx::task_from_result(
            Internal::MakeLocalError(Internal::HttpStatusToStatus(response.status_code())));
    }
    if (response.headers().content_type().find(U("application/json")) == utility::string_t::npos) {
        return pplx::task_from_result(Internal::MakeLocalError({NOT_JSON_REPLY, ""}));
    }
    // true: the HTTP library's own content-type check is skipped, so the
    // search above alone decides; the library's would turn some types that
    // pass it (any text containing "application/json") into an exception.
    return response.extract_json(true).then(
        [](web::json::value body) { return Internal::MakeServiceReply(std::move(body)); });
}

}  // namespace CFDI33::Impl
