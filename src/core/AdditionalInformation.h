// The "AdditionalInformation" array: the product texts of a request head as
// key/value items.
#ifndef CFDI33_CORE_ADDITIONALINFORMATION_H
#define CFDI33_CORE_ADDITIONALINFORMATION_H

#include "core/JsonWriter.h"
#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

namespace CFDI33::Internal {

// Always four items, in the order the service expects, empty texts included.
void WriteAdditionalInformation(JsonWriter& writer, const RequestHead& head,
                                const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
