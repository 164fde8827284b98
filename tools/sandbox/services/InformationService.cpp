#include "sandbox/services/InformationService.h"

#include "sandbox/wire/ServiceError.h"
#include "sandbox/wire/WireReply.h"

#include <string>
#include <utility>
#include <vector>

namespace cfdi33::sandbox {

// Both arguments are kept as references, so they must outlive the service; a temporary
// InformationData would dangle.
InformationService::InformationService(const InformationData& data, const Clock& clock)
    : data_(data), clock_(clock) {}

// The match is exact and case-sensitive: "rfc" falls through to the refusal, which carries the
// type as it was sent.
web::json::value InformationService::Handle(const InformationRequest& request) const {
    if (request.data_type == "RFC") return RegistryStatus(request.body);
    if (request.data_type == "EXCHANGE_RATE") return ExchangeRate(request.body);
    if (request.data_type == "DATE") return LocalDate(request.body);
    throw RequestRejected(error_code::kUnknownDataType, "Unknown DataType", request.data_type);
}

web::json::value InformationService::RegistryStatus(const web::json::value& body) const {
    // has_field comes first because at() throws a JSON exception for a missing field, which
    // callers would not see as RequestRejected.
    if (!body.has_field("RFCList") || !body.at("RFCList").is_array())
        throw RequestRejected(error_code::kMalformedRequest, "The request body is malformed",
                              "\"RFCList\" must be an array");
    const auto& list = body.at("RFCList").as_array();
    if (list.size() == 0) throw RequestRejected(error_code::kEmptyRfcList, "The RFC list is empty");
    // The limit is inclusive: 10000 items pass and 10001 are refused. The test stands before
    // reserve, so an oversized list never sizes the allocation.
    if (list.size() > kMaxRfcsPerQuery)
        throw RequestRejected(error_code::kTooManyRfcs, "The RFC list is too long",
                              "at most " + std::to_string(kMaxRfcsPerQuery) + " RFCs, found " +
                                  std::to_string(list.size()));
    std::vector<web::json::value> values;
    values.reserve(list.size());
    // Replies keep the order of the request, and an RFC sent twice is answered twice. One item
    // that is not a string refuses the whole query, dropping the values already built.
    for (const auto& item : list) {
        if (!item.is_string())
            throw RequestRejected(error_code::kMalformedRequest, "The request body is malformed",
                                  "\"RFCList\" items must be strings");
        const RegistryEntry entry = data_.registry.Lookup(item.as_string());
        auto value = web::json::value::object();
        value["RFC"] = web::json::value::string(entry.rfc);
        value["EstatusRegistro"] = web::json::value::number(entry.estatus_registro);
        value["SNCF"] = web::json::value::string(entry.sncf);
        value["Subcontratacion"] = web::json::value::string(entry.subcontratacion);
        values.push_back(std::move(value));
    }
    return ResultListReply("RFC", values);
}

web::json::value InformationService::ExchangeRate(const web::json::value& body) const {
    const std::string date = RequireString(body, "Date", "\"Body\"");
    const std::string currency = RequireString(body, "Moneda", "\"Body\"");
    // An empty result means neither date form fitted. It must be refused here because *day is
    // dereferenced in the lookup below.
    const auto day = ParseQueryDay(date);
    if (!day)
        throw RequestRejected(error_code::kMalformedDate, "The date is malformed",
                              "expected YYYY-MM-DD or DD/MM/YYYY");
    const auto rate = data_.rates.Lookup(currency, *day);
    if (!rate)
        throw RequestRejected(error_code::kNoExchangeRate,
                              "No exchange rate for this currency and date", currency + " " + date);
    auto value = web::json::value::object();
    value["Moneda"] = web::json::value::string(currency);
    value["Monto"] = web::json::value::number(*rate);
    return ResultListReply("EXCHANGE_RATE", {value});
}

web::json::value InformationService::LocalDate(const web::json::value& body) const {
    const std::string postal_code = RequireString(body, "CodigoPostal", "\"Body\"");
    const auto zone = data_.zones.Lookup(postal_code);
    if (!zone)
        throw RequestRejected(error_code::kUnknownPostalCode, "Unknown postal code", postal_code);
    // The clock is read once so that the offset and the printed time belong to the same instant.
    // With two reads, a change of offset between them could pair the old offset with the new time.
    const std::time_t now = clock_.Now();
    return ResultListReply("DATE",
                           {web::json::value::string(FormatLocalTime(now, OffsetAt(*zone, now)))});
}

}  // namespace cfdi33::sandbox
