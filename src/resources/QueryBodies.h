// The "Body" object of each query kind, written from the host's query record.
#ifndef CFDI33_RESOURCES_QUERYBODIES_H
#define CFDI33_RESOURCES_QUERYBODIES_H

#include "core/JsonWriter.h"
#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <string>
#include <vector>

namespace CFDI33::Impl {

void WriteRfcQueryBody(Internal::JsonWriter& writer, const std::vector<std::string>& rfcs,
                       const Platform::HostEncoding& encoding);
void WriteExchangeRateQueryBody(Internal::JsonWriter& writer, const ExchangeRateQuery& query,
                                const Platform::HostEncoding& encoding);
void WritePostalCodeQueryBody(Internal::JsonWriter& writer, const PostalCodeQuery& query,
                              const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Impl

#endif
