#include "resources/AdditionalResourcesService.h"

#include "core/AdditionalInformation.h"
#include "core/ReplyEnvelope.h"
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "resources/DataTypeName.h"
#include "resources/QueryBodies.h"
#include "resources/ResultListReader.h"

#include <string>
#include <vector>

namespace CFDI33::Impl {

using Internal::rest_service_exception;

AdditionalResourcesService::AdditionalResourcesService(int32_t max_attempts,
                                                       uint32_t retry_delay_ms)
    : RestServiceBase(max_attempts, retry_delay_ms) {}

namespace {

web::json::value BuildQueryBody(const AdditionalResourcesRequest& request,
                                const Platform::HostEncoding& encoding) {
    switch (request.DataType) {
        case RFC:
            return BuildRfcQueryBody(*static_cast<const std::vector<std::string>*>(request.Data),
                                     encoding);
        case EXCHANGE_RATE:
            return BuildExchangeRateQueryBody(*static_cast<const ExchangeRateQuery*>(request.Data),
                                              encoding);
        case DATE:
            return BuildPostalCodeQueryBody(*static_cast<const PostalCodeQuery*>(request.Data),
                                            encoding);
    }
    // Unreachable: the kind has been checked by its wire name.
    throw rest_service_exception("Invalid additional resources data type", INVALID_DATA_TYPE);
}

}  // namespace

web::json::value AdditionalResourcesService::BuildRequestBody(
    const void* request_record, const Platform::HostEncoding& encoding) {
    const auto& request = *static_cast<const AdditionalResourcesRequest*>(request_record);
    if (request.Data == nullptr) {
        throw rest_service_exception("Invalid request body", INVALID_ARGUMENT);
    }
    web::json::value body = web::json::value::object();
    body[U("DataType")] = DataTypeName(request.DataType);
    body[U("Token")] = Internal::AnsiToJsonString(encoding, request.Token);
    // The head's Version belongs to stamping; this service names its own.
    body[U("Version")] = Internal::AnsiToJsonString(encoding, request.ServiceVersion);
    body[U("AdditionalInformation")] = Internal::BuildAdditionalInformation(request, encoding);
    body[U("Body")] = BuildQueryBody(request, encoding);
    return body;
}

void AdditionalResourcesService::ParseResult(const web::json::value& reply, void* result_record,
                                             const Platform::HostEncoding& encoding) {
    auto& result = *static_cast<RESTServiceResult*>(result_record);
    result.ResultType = Internal::ReadResultType(reply);
    switch (result.ResultType) {
        case SUCCESS: ParseResultList(reply, result, encoding); return;
        case FAIL: Internal::ReadErrorMessages(reply, result, encoding); return;
        default:
            throw rest_service_exception("Invalid result value calling additional services",
                                         UNEXPECTED_RESULT_TYPE);
    }
}

}  // namespace CFDI33::Impl
