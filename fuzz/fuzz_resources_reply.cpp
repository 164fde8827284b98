// An additional-resources reply through the service's own reader: the
// envelope and the result list of every kind.
#include "fuzz/ReplyDriver.h"
#include "resources/AdditionalResourcesService.h"

#include <CFDI33/CFDI33.h>

#include <cstddef>
#include <cstdint>

namespace cfdi33::fuzz {
namespace {

class ReplyReader : public CFDI33::Impl::AdditionalResourcesService {
public:
    // The reader never posts; the transport only completes the service.
    explicit ReplyReader(const CFDI33::Transport::HttpTransport& transport)
        : AdditionalResourcesService(transport, 1, 0) {}
    using AdditionalResourcesService::ParseResult;
};

}  // namespace
}  // namespace cfdi33::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cfdi33::fuzz;
    const auto transport = CFDI33::Transport::MakeDefaultTransport();
    ReplyReader reader(*transport);
    return cfdi33::fuzz::DriveReply(
        data, size,
        [&reader](const web::json::value& reply, const CFDI33::Platform::HostEncoding& encoding) {
            CFDI33::RESTServiceResult result;
            reader.ParseResult(reply, &result, encoding);
        });
}
