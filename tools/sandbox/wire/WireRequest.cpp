/*
 * Turns parsed JSON bodies into request structs, checking presence and type before each required
 * read. Faults go through Malformed, which throws, so the first one found ends the reading and
 * decides the error detail. ReadToken stands apart: it reports a missing or mistyped token as an
 * empty string instead of throwing.
 */
#include "sandbox/wire/WireRequest.h"

#include "sandbox/wire/ServiceError.h"

namespace cfdi33::sandbox {
namespace {

[[noreturn]] void Malformed(const std::string& detail) {
    throw RequestRejected(error_code::kMalformedRequest, "The request body is malformed", detail);
}

// Optional as a whole, strict inside: without the member the map is empty, but one bad item
// rejects the request. The caller must already know that the body is an object.
std::map<std::string, std::string> ReadAdditionalInformation(const web::json::value& body) {
    std::map<std::string, std::string> items;
    if (!body.has_field("AdditionalInformation")) return items;
    const auto& list = body.at("AdditionalInformation");
    if (!list.is_array()) Malformed("\"AdditionalInformation\" must be an array");
    for (const auto& item : list.as_array()) {
        if (!item.is_object()) Malformed("\"AdditionalInformation\" items must be objects");
        // A repeated "Key" keeps the last "Value". The right side of the assignment is evaluated
        // first, so an item lacking both is reported for "Value".
        items[RequireString(item, "Key", "an AdditionalInformation item")] =
            RequireString(item, "Value", "an AdditionalInformation item");
    }
    return items;
}

}  // namespace

// Checks presence and type only; an empty string is accepted.
std::string RequireString(const web::json::value& object, const char* name, const char* where) {
    if (!object.is_object() || !object.has_field(name))
        Malformed(std::string("\"") + name + "\" is missing from " + where);
    const auto& value = object.at(name);
    if (!value.is_string())
        Malformed(std::string("\"") + name + "\" in " + where + " must be a string");
    return value.as_string();
}

std::string ReadToken(const web::json::value& body) {
    if (!body.is_object() || !body.has_field("Token") || !body.at("Token").is_string()) return {};
    return body.at("Token").as_string();
}

DocumentRequest ReadDocumentRequest(const web::json::value& body) {
    if (!body.is_object()) Malformed("the body must be a JSON object");
    DocumentRequest request;
    request.token = RequireString(body, "Token", "the body");
    // Optional and lenient: a "Version" that is absent or not a string, such as the number 3,
    // reads as empty.
    request.version = body.has_field("Version") && body.at("Version").is_string()
                          ? body.at("Version").as_string()
                          : std::string();
    request.additional_information = ReadAdditionalInformation(body);
    request.document_type = RequireString(body, "PACDocumentType", "the body");
    if (!body.has_field("Body") || !body.at("Body").is_object())
        Malformed("\"Body\" must be an object");
    request.xml = RequireString(body.at("Body"), "XmlString", "\"Body\"");
    return request;
}

InformationRequest ReadInformationRequest(const web::json::value& body) {
    if (!body.is_object()) Malformed("the body must be a JSON object");
    InformationRequest request;
    request.token = RequireString(body, "Token", "the body");
    request.version = body.has_field("Version") && body.at("Version").is_string()
                          ? body.at("Version").as_string()
                          : std::string();
    request.additional_information = ReadAdditionalInformation(body);
    request.data_type = RequireString(body, "DataType", "the body");
    if (!body.has_field("Body") || !body.at("Body").is_object())
        Malformed("\"Body\" must be an object");
    // Kept as JSON because only its being an object is checked here.
    request.body = body.at("Body");
    return request;
}

}  // namespace cfdi33::sandbox
