#include "core/KeyValueItem.h"

#include "core/TextConversion.h"

#include <string>

namespace CFDI33::Internal {

void AppendKeyValueItem(std::vector<web::json::value>& items, const utility::char_t* name,
                        const char* host_text, const Platform::HostEncoding& encoding) {
    web::json::value item;
    item[U("Key")] = WideToJsonString(name);
    item[U("Value")] = AnsiToJsonString(encoding, std::string(host_text));
    items.push_back(std::move(item));
}

}  // namespace CFDI33::Internal
