// An additional-resources reply through the service's own reader: the
// envelope and the result list of every kind. Reader errors are outcomes.
#include "core/RestServiceException.h"
#include "platform/HostEncoding.h"
#include "resources/AdditionalResourcesService.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class ReplyReader : public CFDI33::Impl::AdditionalResourcesService {
public:
    ReplyReader() : AdditionalResourcesService(1, 0) {}
    using AdditionalResourcesService::ParseResult;
};

}  // namespace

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
    ReplyReader reader;
    for (const auto* encoding : {&latin1, &utf8}) {
        CFDI33::RESTServiceResult result;
        try {
            reader.ParseResult(reply, &result, *encoding);
        } catch (const CFDI33::Internal::rest_service_exception&) {
        } catch (const web::json::json_exception&) {
        }
    }
    return 0;
}
