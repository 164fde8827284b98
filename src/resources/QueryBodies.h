// The "Body" object of each query kind, built from the host's query record.
#ifndef CFDI33_RESOURCES_QUERYBODIES_H
#define CFDI33_RESOURCES_QUERYBODIES_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

#include <string>
#include <vector>

namespace CFDI33::Impl {

web::json::value BuildRfcQueryBody(const std::vector<std::string>& rfcs,
                                   const Platform::HostEncoding& encoding);
web::json::value BuildExchangeRateQueryBody(const ExchangeRateQuery& query,
                                            const Platform::HostEncoding& encoding);
web::json::value BuildPostalCodeQueryBody(const PostalCodeQuery& query,
                                          const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Impl

#endif
