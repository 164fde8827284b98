// The C interface's request structs turned into the C++ records: NULL texts
// become "", and a struct_size below the first version's makes the request
// unusable.
#ifndef CFDI33_API_C_REQUESTRECORDS_H
#define CFDI33_API_C_REQUESTRECORDS_H

#include <CFDI33/CFDI33.h>
#include <CFDI33/cfdi33_c.h>

#include <string>
#include <vector>

namespace CFDI33::Impl {

// Whether a host struct is there and at least as large as the first version of its type.
template <typename HostStruct>
bool IsUsable(const HostStruct* host) {
    return host != nullptr && host->struct_size >= sizeof(HostStruct);
}

APIContext ContextRecord(const cfdi33_context& host);
StampingRequest StampingRecord(const cfdi33_stamping_request& host);

// An information request with the data its Data member points to.
class InformationRecord {
public:
    explicit InformationRecord(const cfdi33_information_request& host);
    InformationRecord(const InformationRecord&) = delete;
    InformationRecord& operator=(const InformationRecord&) = delete;

    const AdditionalResourcesRequest& Request() const { return request_; }

private:
    AdditionalResourcesRequest request_;
    std::vector<std::string> rfcs_;
    ExchangeRateQuery exchange_rate_;
    PostalCodeQuery postal_code_;
};

}  // namespace CFDI33::Impl

#endif
