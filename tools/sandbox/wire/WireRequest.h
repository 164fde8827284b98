// The request bodies the sandbox accepts, read with its own checks so that a
// malformed body gets an error record that says what is wrong.
#ifndef CFDI33_TOOLS_SANDBOX_WIREREQUEST_H
#define CFDI33_TOOLS_SANDBOX_WIREREQUEST_H

#include <cpprest/json.h>

#include <map>
#include <string>

namespace cfdi33::sandbox {

// "Token" only, read before anything else so an unknown caller learns nothing more.
std::string ReadToken(const web::json::value& body);

// Body of "/api/Stamping" and "/api/Cancelacion".
struct DocumentRequest {
    std::string token;
    std::string version;
    std::map<std::string, std::string> additional_information;
    std::string document_type;  // "PACDocumentType"
    std::string xml;            // "Body"."XmlString", UTF-8
};

// Body of "/api/Information".
struct InformationRequest {
    std::string token;
    std::string version;
    std::map<std::string, std::string> additional_information;
    std::string data_type;  // "DataType"
    web::json::value body;  // "Body", read by the information service
};

// Both throw RequestRejected (SBX002) naming the member that is missing or of
// the wrong type.
DocumentRequest ReadDocumentRequest(const web::json::value& body);
InformationRequest ReadInformationRequest(const web::json::value& body);

// A required string member of an object; throws RequestRejected (SBX002).
std::string RequireString(const web::json::value& object, const char* name, const char* where);

}  // namespace cfdi33::sandbox

#endif
