// The {"Key": name, "Value": text} items that request bodies carry in their
// "AdditionalInformation" arrays.
#ifndef CFDI33_CORE_KEYVALUEITEM_H
#define CFDI33_CORE_KEYVALUEITEM_H

#include "core/JsonWriter.h"
#include "platform/HostEncoding.h"

namespace CFDI33::Internal {

void WriteKeyValueItem(JsonWriter& writer, const utility::char_t* name, const char* host_text,
                       const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
