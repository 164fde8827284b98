// One HTTP request as the router sees it, and the reply it gives back.
#ifndef CFDI33_TOOLS_SANDBOX_HTTPEXCHANGE_H
#define CFDI33_TOOLS_SANDBOX_HTTPEXCHANGE_H

#include <string>

namespace cfdi33::sandbox {

struct HttpRequestData {
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
};

struct HttpReply {
    unsigned status = 200;
    std::string content_type = "application/json; charset=utf-8";
    std::string body;
};

}  // namespace cfdi33::sandbox

#endif
