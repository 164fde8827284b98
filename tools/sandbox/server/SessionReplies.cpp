/*
 * Builds the head that precedes a reply's body, and the fixed replies that need no service. The
 * injected replies differ in what they spoil: the status, the content type or the JSON itself.
 */
#include "sandbox/server/SessionReplies.h"

#include <boost/beast/http/fields.hpp>  // makes the status header complete
#include <boost/beast/http/status.hpp>

namespace cfdi33::sandbox {

std::string ReplyHead(const HttpResponseData& reply, bool keep_alive) {
    namespace http = boost::beast::http;
    std::string reason(http::obsolete_reason(static_cast<http::status>(reply.status)));
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason + "\r\n";
    text += "Content-Type: " + reply.content_type + "\r\n";
    // Counts the bytes of the body as it is now, so the body must not change between this call and
    // its sending.
    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "Server: cfdi33-sandbox\r\n";
    // These fields are written as given, so a reply must not repeat one that is set here.
    for (const auto& [name, value] : reply.headers)
        text.append(name).append(": ").append(value).append("\r\n");
    text += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    return text + "\r\n";
}

HttpResponseData InjectedStatus(unsigned status) {
    HttpResponseData reply;
    reply.status = status;
    reply.body =
        R"({"ErrorMessages":[{"Code":"SBX999","Detail":null,"Message":"Injected fault"}],"ResultType":"FAIL"})";
    return reply;
}

HttpResponseData InjectedContentType(const std::string& content_type) {
    HttpResponseData reply;
    reply.content_type = content_type;
    reply.body = "<html><body><h1>Injected fault</h1></body></html>";
    return reply;
}

// The JSON stops in the middle of a key, yet Content-Length will match the cut text: the client
// receives a complete HTTP message and fails only when parsing it.
HttpResponseData InjectedBrokenBody() {
    HttpResponseData reply;
    reply.body = R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1","Respon)";
    return reply;
}

// The text is fixed and says nothing of the exception behind it.
HttpResponseData InternalErrorReply() {
    HttpResponseData reply;
    reply.status = 500;
    reply.body =
        R"({"ErrorMessages":[{"Code":"SBX900","Detail":null,"Message":"Internal error"}],"ResultType":"FAIL"})";
    return reply;
}

}  // namespace cfdi33::sandbox
