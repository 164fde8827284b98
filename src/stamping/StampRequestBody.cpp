#include "stamping/StampRequestBody.h"

#include "core/AdditionalInformation.h"
#include "core/JsonWriter.h"
#include "core/TextConversion.h"
#include "stamping/DocumentTypeName.h"

namespace CFDI33::Impl {

utility::string_t StampRequestBodyText(const StampingRequest& request,
                                       const Platform::HostEncoding& encoding) {
    // Checked in this order, whatever the order on the wire: a request with
    // more than one fault is refused with the code of the first.
    const utility::char_t* const document_type = DocumentTypeName(request.DocumentType);
    const utility::string_t token = Internal::AnsiToWide(encoding, request.Token.c_str());
    const utility::string_t version = request.Version.empty()
                                          ? utility::string_t(U("1.1"))
                                          : Internal::AnsiToWide(encoding, request.Version.c_str());

    Internal::JsonWriter body;
    // The document and its escapes, and the head's few members.
    body.Reserve(request.XmlString.size() + request.XmlString.size() / 8 + 1024);
    body.BeginObject();
    body.Key(U("AdditionalInformation"));
    Internal::WriteAdditionalInformation(body, request, encoding);
    body.Key(U("Body"));
    body.BeginObject();
    body.Key(U("XmlString"));
    body.String(Internal::Utf8DocumentToWide(request.XmlString));
    body.EndObject();
    body.Key(U("PACDocumentType"));
    body.String(document_type);
    body.Key(U("Token"));
    body.String(token);
    body.Key(U("Version"));
    body.String(version);
    body.EndObject();
    return body.Take();
}

}  // namespace CFDI33::Impl
