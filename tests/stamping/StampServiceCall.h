// Runs one StampService call against a loopback server with scripted replies.
#ifndef CFDI33_TESTS_STAMPING_STAMPSERVICECALL_H
#define CFDI33_TESTS_STAMPING_STAMPSERVICECALL_H

#include "stamping/StampService.h"

#include "tests/support/JsonReply.h"
#include "tests/support/LoopbackServer.h"

#include <CFDI33/CFDI33.h>

#include <string>

namespace cfdi33::testing {

// Leaves Version at whatever a new StampingRequest holds. Tests compare serialized bodies against
// these exact texts, so changing one here breaks those expectations.
inline CFDI33::StampingRequest ValidStampingRequest() {
    CFDI33::StampingRequest request;
    request.Token = "token-1";
    request.RFC = "EKU9003173C9";
    request.Producto = "Facturador";
    request.VersionProducto = "2.0";
    request.TipoProducto = "Escritorio";
    request.DocumentType = CFDI33::CFDI_4_0;
    request.XmlString = "<cfdi:Comprobante Version=\"4.0\"/>";
    return request;
}

// A single attempt is the default, so the returned status is that of the first try; tests about
// retrying pass a higher count. The caller owns both request and result, and they are handed on by
// address.
inline CFDI33::StatusCodeInfo CallStampService(const LoopbackServer& server,
                                               const CFDI33::StampingRequest& request,
                                               CFDI33::StampingRequestResult& result,
                                               const char* path = "/api/Stamping",
                                               int32_t attempts = 1) {
    // Declared before the service so that it is destroyed after it.
    const auto transport = CFDI33::Transport::MakeDefaultTransport();
    CFDI33::Impl::StampService service(*transport, attempts, 0);
    CFDI33::APIContext context;
    context.ServiceUrl = server.BaseUrl();
    // string_t is wide on Windows and narrow elsewhere, hence the conversion of the path.
    return service.Execute(context, utility::conversions::to_string_t(path), &request, &result);
}

}  // namespace cfdi33::testing

#endif
