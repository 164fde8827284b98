// "/api/Information": registry status of RFCs, exchange rates and the local
// date and time of a postal code.
#ifndef CFDI33_TOOLS_SANDBOX_INFORMATIONSERVICE_H
#define CFDI33_TOOLS_SANDBOX_INFORMATIONSERVICE_H

#include "sandbox/data/ExchangeRates.h"
#include "sandbox/data/PostalCodeZones.h"
#include "sandbox/data/RfcRegistry.h"
#include "sandbox/store/Clock.h"
#include "sandbox/wire/WireRequest.h"

#include <cpprest/json.h>

#include <cstddef>

namespace cfdi33::sandbox {

// Far above what any caller asks at once; bounds the work and memory of one query.
inline constexpr size_t kMaxRfcsPerQuery = 10000;

struct InformationData {
    RfcRegistry registry;
    ExchangeRates rates;
    PostalCodeZones zones;
};

class InformationService {
public:
    InformationService(const InformationData& data, const Clock& clock);

    // The whole reply; throws RequestRejected for a query it cannot answer.
    web::json::value Handle(const InformationRequest& request) const;

private:
    web::json::value RegistryStatus(const web::json::value& body) const;
    web::json::value ExchangeRate(const web::json::value& body) const;
    web::json::value LocalDate(const web::json::value& body) const;

    const InformationData& data_;
    const Clock& clock_;
};

}  // namespace cfdi33::sandbox

#endif
