// A stamping or cancellation reply as the service could send it: JSON text
// through the envelope and, for its first response, the XML readers. Reader
// errors are outcomes, not faults.
#include "core/RestServiceException.h"
#include "platform/HostEncoding.h"
#include "stamping/StampReplyReader.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
        CFDI33::StampingRequestResult result;
        try {
            CFDI33::Impl::ReadStampReply(reply, result, *encoding);
        } catch (const CFDI33::Internal::rest_service_exception&) {
        } catch (const web::json::json_exception&) {
        }
    }
    return 0;
}
