#include "stamping/StampRequestBody.h"

#include "core/KeyValueItem.h"
#include "core/TextConversion.h"
#include "stamping/DocumentTypeName.h"

#include <vector>

namespace CFDI33::Impl {

web::json::value BuildStampRequestBody(const StampingRequest& request,
                                       const Platform::HostEncoding& encoding) {
    using Internal::AnsiToJsonString;
    web::json::value body = web::json::value::object();
    body[U("PACDocumentType")] = DocumentTypeName(request.DocumentType);
    body[U("Token")] = AnsiToJsonString(encoding, request.Token);
    body[U("Version")] = request.Version.empty() ? web::json::value::string(U("1.1"))
                                                 : AnsiToJsonString(encoding, request.Version);

    std::vector<web::json::value> items;
    Internal::AppendKeyValueItem(items, U("Producto"), request.Producto.c_str(), encoding);
    Internal::AppendKeyValueItem(items, U("VersionProducto"), request.VersionProducto.c_str(),
                                 encoding);
    Internal::AppendKeyValueItem(items, U("RFC"), request.RFC.c_str(), encoding);
    Internal::AppendKeyValueItem(items, U("TipoProducto"), request.TipoProducto.c_str(), encoding);
    body[U("AdditionalInformation")] = web::json::value::array(std::move(items));

    web::json::value document = web::json::value::object();
    document[U("XmlString")] = Internal::Utf8ToJsonString(request.XmlString);
    body[U("Body")] = std::move(document);
    return body;
}

}  // namespace CFDI33::Impl
