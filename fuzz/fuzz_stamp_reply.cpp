// A stamping or cancellation reply as the service could send it: JSON text
// through the envelope and, for its first response, the XML readers.
#include "fuzz/ReplyDriver.h"
#include "stamping/StampReplyReader.h"

#include <CFDI33/CFDI33.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cfdi33::fuzz::DriveReply(
        data, size,
        [](const web::json::value& reply, const CFDI33::Platform::HostEncoding& encoding) {
            CFDI33::StampingRequestResult result;
            CFDI33::Impl::ReadStampReply(reply, result, encoding);
        });
}
