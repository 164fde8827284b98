#include "stamping/StampRequestBody.h"

#include "core/AdditionalInformation.h"
#include "core/TextConversion.h"
#include "stamping/DocumentTypeName.h"

namespace CFDI33::Impl {

web::json::value BuildStampRequestBody(const StampingRequest& request,
                                       const Platform::HostEncoding& encoding) {
    using Internal::AnsiToJsonString;
    web::json::value body = web::json::value::object();
    body[U("PACDocumentType")] = DocumentTypeName(request.DocumentType);
    body[U("Token")] = AnsiToJsonString(encoding, request.Token);
    body[U("Version")] = request.Version.empty() ? web::json::value::string(U("1.1"))
                                                 : AnsiToJsonString(encoding, request.Version);

    body[U("AdditionalInformation")] = Internal::BuildAdditionalInformation(request, encoding);

    web::json::value document = web::json::value::object();
    document[U("XmlString")] = Internal::Utf8ToJsonString(request.XmlString);
    body[U("Body")] = std::move(document);
    return body;
}

}  // namespace CFDI33::Impl
