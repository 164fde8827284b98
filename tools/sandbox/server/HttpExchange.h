// One HTTP request as the router sees it, and the reply it gives back.
#ifndef CFDI33_TOOLS_SANDBOX_HTTPEXCHANGE_H
#define CFDI33_TOOLS_SANDBOX_HTTPEXCHANGE_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cfdi33::sandbox {

struct HttpRequestData {
    std::string client_address;  // the peer's IP address, as text
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
};

struct HttpResponseData {
    unsigned status = 200;
    std::string content_type = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the usual ones
};

using HttpHandler = std::function<HttpResponseData(const HttpRequestData&)>;

}  // namespace cfdi33::sandbox

#endif
