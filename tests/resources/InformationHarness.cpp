/*
 * Supplies the steps the information tests share: build a context and request, queue a reply, run
 * the service and look at what was sent.
 */
#include "tests/resources/InformationHarness.h"

#include "resources/AdditionalResourcesService.h"

namespace cfdi33::testing {

CFDI33::APIContext InformationTest::Context() const {
    CFDI33::APIContext context;
    context.ServiceUrl = server.BaseUrl();
    return context;
}

CFDI33::AdditionalResourcesRequest InformationTest::Request(
    CFDI33::AdditionalResourcesDataType type, const void* data) {
    CFDI33::AdditionalResourcesRequest request;
    request.Token = "tkn-123";
    request.Version = "3.3";
    request.RFC = "EKU9003173C9";
    request.Producto = "Facturador";
    request.VersionProducto = "5.1";
    request.TipoProducto = "Escritorio";
    request.DataType = type;
    request.ServiceVersion = "2.0";
    // Only the address is stored, so the caller's object must outlive the call; the fixture's
    // postal_code does.
    request.Data = data;
    return request;
}

CFDI33::StatusCodeInfo InformationTest::Run(const CFDI33::AdditionalResourcesRequest& request,
                                            CFDI33::RESTServiceResult* result,
                                            int32_t max_attempts) {
    // Declared before the service, which is handed a reference to it, so it is destroyed after the
    // service.
    const auto transport = CFDI33::Transport::MakeDefaultTransport();
    CFDI33::Impl::AdditionalResourcesService service(*transport, max_attempts, 0);
    return service.Execute(Context(), U("/api/Information"), &request, result);
}

CFDI33::StatusCodeInfo InformationTest::Answer(const std::string& reply_body,
                                               CFDI33::RESTServiceResult* result) {
    // Queued first because Run returns only once the call is over.
    server.Enqueue(JsonReply(reply_body));
    return Run(Request(CFDI33::DATE, &postal_code), result);
}

std::string InformationTest::OnlyBody() const {
    const std::vector<RecordedRequest> requests = server.Requests();
    // A fatal assertion cannot be used in a function that returns a value, so the next line guards
    // front() against an empty list itself.
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? std::string() : requests.front().body;
}

}  // namespace cfdi33::testing
