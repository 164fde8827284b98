// The {"Key": name, "Value": text} items that request bodies carry in their
// "AdditionalInformation" arrays.
#ifndef CFDI33_CORE_KEYVALUEITEM_H
#define CFDI33_CORE_KEYVALUEITEM_H

#include "platform/HostEncoding.h"

#include <cpprest/json.h>

#include <vector>

namespace CFDI33::Internal {

void AppendKeyValueItem(std::vector<web::json::value>& items, const utility::char_t* name,
                        const char* host_text, const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
