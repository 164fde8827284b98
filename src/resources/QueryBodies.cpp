#include "resources/QueryBodies.h"

#include "core/TextConversion.h"

#include <utility>

namespace CFDI33::Impl {

using Internal::AnsiToJsonString;

web::json::value BuildRfcQueryBody(const std::vector<std::string>& rfcs,
                                   const Platform::HostEncoding& encoding) {
    std::vector<web::json::value> list;
    list.reserve(rfcs.size());
    for (const std::string& rfc : rfcs) list.push_back(AnsiToJsonString(encoding, rfc));
    web::json::value body = web::json::value::object();
    // An empty list still goes out as an empty array: the service answers it.
    body[U("RFCList")] = web::json::value::array(std::move(list));
    return body;
}

web::json::value BuildExchangeRateQueryBody(const ExchangeRateQuery& query,
                                            const Platform::HostEncoding& encoding) {
    web::json::value body = web::json::value::object();
    body[U("Date")] = AnsiToJsonString(encoding, query.Date);
    body[U("Moneda")] = AnsiToJsonString(encoding, query.Moneda);
    return body;
}

web::json::value BuildPostalCodeQueryBody(const PostalCodeQuery& query,
                                          const Platform::HostEncoding& encoding) {
    web::json::value body = web::json::value::object();
    body[U("CodigoPostal")] = AnsiToJsonString(encoding, query.CodigoPostal);
    return body;
}

}  // namespace CFDI33::Impl
