// One service call: up to MaxAttempts attempts, each posting the body the
// concrete service composes to one path over the transport it was given, and
// letting the service read the reply into the host's result record.
#ifndef CFDI33_CORE_RESTSERVICEBASE_H
#define CFDI33_CORE_RESTSERVICEBASE_H

#include "core/ExchangeAddress.h"
#include "core/ExchangeReply.h"
#include "platform/HostEncoding.h"
#include "transport/HttpTransport.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

#include <cstdint>

namespace CFDI33::Impl {

class RestServiceBase {
public:
    // The transport must outlive the service; the entry points pass the
    // platform's default, the tests whichever they put under the exchange.
    RestServiceBase(const Transport::HttpTransport& transport, int32_t max_attempts,
                    uint32_t retry_delay_ms);
    virtual ~RestServiceBase() = default;
    RestServiceBase(const RestServiceBase&) = delete;
    RestServiceBase& operator=(const RestServiceBase&) = delete;

    // Runs on the calling thread and returns when the call has ended. The
    // request and result pointers are the concrete service's records.
    StatusCodeInfo Execute(const APIContext& context, const utility::string_t& path,
                           const void* request, void* result);

    const int32_t MaxAttempts;
    const uint32_t RetryDelayMs;

protected:
    // Composes the whole body as JSON text; raises rest_service_exception when
    // the request cannot be sent. Runs on the calling thread, once per attempt.
    virtual utility::string_t BuildRequestBody(const void* request,
                                               const Platform::HostEncoding& encoding) = 0;

    // Reads a reply into the result record (never null). Returning normally is
    // success; raises rest_service_exception or web::json::json_exception when
    // the reply does not fit. Runs on the calling thread.
    virtual void ParseResult(const web::json::value& reply, void* result,
                             const Platform::HostEncoding& encoding) = 0;

private:
    const Transport::HttpTransport& transport_;

    StatusCodeInfo Exchange(const Internal::ExchangeAddress& address, const void* request,
                            void* result, const Platform::HostEncoding& encoding);
    StatusCodeInfo JsonToStatus(const Internal::ExchangeReply& reply, void* result,
                                const Platform::HostEncoding& encoding);
};

}  // namespace CFDI33::Impl

#endif
