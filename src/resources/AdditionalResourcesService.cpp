/*
 * Builds the JSON request of an information query and reads the reply into the host's result
 * record. The base class receives the transport and retry settings, and this class supplies the
 * two overrides, which take their records as untyped pointers and cast them back. BuildRequestBody
 * checks the request and converts its own fields before it writes, leaving the query itself to
 * WriteQueryBody. ParseResult branches on the reply's result type, to the result list or to the
 * error messages.
 */
#include "resources/AdditionalResourcesService.h"

#include "core/AdditionalInformation.h"
#include "core/JsonWriter.h"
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

AdditionalResourcesService::AdditionalResourcesService(const Transport::HttpTransport& transport,
                                                       int32_t max_attempts,
                                                       uint32_t retry_delay_ms)
    : RestServiceBase(transport, max_attempts, retry_delay_ms) {}

namespace {

// Data carries no type, so DataType alone picks the cast: RFC needs a vector of strings,
// EXCHANGE_RATE an ExchangeRateQuery, DATE a PostalCodeQuery. The caller must keep the two in
// step.
void WriteQueryBody(Internal::JsonWriter& writer, const AdditionalResourcesRequest& request,
                    const Platform::HostEncoding& encoding) {
    switch (request.DataType) {
        case RFC:
            WriteRfcQueryBody(writer, *static_cast<const std::vector<std::string>*>(request.Data),
                              encoding);
            return;
        case EXCHANGE_RATE:
            WriteExchangeRateQueryBody(writer, *static_cast<const ExchangeRateQuery*>(request.Data),
                                       encoding);
            return;
        case DATE:
            WritePostalCodeQueryBody(writer, *static_cast<const PostalCodeQuery*>(request.Data),
                                     encoding);
            return;
    }
    // Unreachable: the kind has been checked by its wire name.
    throw rest_service_exception("Invalid additional resources data type", INVALID_DATA_TYPE);
}

}  // namespace

utility::string_t AdditionalResourcesService::BuildRequestBody(
    const void* request_record, const Platform::HostEncoding& encoding) {
    const auto& request = *static_cast<const AdditionalResourcesRequest*>(request_record);
    // This has to come before WriteQueryBody, which dereferences the pointer without a test of its
    // own.
    if (request.Data == nullptr) {
        throw rest_service_exception("Invalid request body", INVALID_ARGUMENT);
    }
    // Checked in this order, whatever the order on the wire: a request with
    // more than one fault is refused with the code of the first.
    const utility::char_t* const data_type = DataTypeName(request.DataType);
    const utility::string_t token = Internal::AnsiToWide(encoding, request.Token.c_str());
    // The head's Version belongs to stamping; this service names its own.
    const utility::string_t version =
        Internal::AnsiToWide(encoding, request.ServiceVersion.c_str());

    // The writer is local: if a query string fails to convert halfway through, the partial body is
    // dropped with it and no request text is returned.
    Internal::JsonWriter body;
    body.BeginObject();
    body.Key(U("AdditionalInformation"));
    Internal::WriteAdditionalInformation(body, request, encoding);
    body.Key(U("Body"));
    WriteQueryBody(body, request, encoding);
    body.Key(U("DataType"));
    body.String(data_type);
    body.Key(U("Token"));
    body.String(token);
    body.Key(U("Version"));
    body.String(version);
    body.EndObject();
    return body.Take();
}

void AdditionalResourcesService::ParseResult(const web::json::value& reply, void* result_record,
                                             const Platform::HostEncoding& encoding) {
    auto& result = *static_cast<RESTServiceResult*>(result_record);
    // Stored before the branch, so the host's record already holds the result type if reading the
    // rest of the reply throws.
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
