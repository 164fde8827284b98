// The "AdditionalInformation" array: the product texts of a request head as
// key/value items.
#ifndef CFDI33_CORE_ADDITIONALINFORMATION_H
#define CFDI33_CORE_ADDITIONALINFORMATION_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

namespace CFDI33::Internal {

// Always four items, in the order the service expects, empty texts included.
web::json::value BuildAdditionalInformation(const RequestHead& head,
                                            const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
