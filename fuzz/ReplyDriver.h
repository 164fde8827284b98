// What the two reply targets share: the bytes as JSON text (text that is no
// JSON ends the run), then a reader under a Latin-1 and a UTF-8 host. The
// reader's own errors are outcomes, not faults.
#ifndef CFDI33_FUZZ_REPLYDRIVER_H
#define CFDI33_FUZZ_REPLYDRIVER_H

#include "core/RestServiceException.h"
#include "platform/HostEncoding.h"

#include <cpprest/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace cfdi33::fuzz {

// read(const web::json::value& reply, const HostEncoding& encoding)
template <typename Read>
int DriveReply(const uint8_t* data, size_t size, Read read) {
    static const auto latin1 = CFDI33::Platform::HostEncoding::Named("ISO-8859-1");
    static const auto utf8 = CFDI33::Platform::HostEncoding::Named("UTF-8");
    const std::string text(reinterpret_cast<const char*>(data), size);
    web::json::value reply;
    try {
        reply = web::json::value::parse(text);
    } catch (const web::json::json_exception&) {
        return 0;
    }
    for (const auto* encoding : {&latin1, &utf8}) {
        try {
            read(reply, *encoding);
        } catch (const CFDI33::Internal::rest_service_exception&) {
        } catch (const web::json::json_exception&) {
        }
    }
    return 0;
}

}  // namespace cfdi33::fuzz

#endif
