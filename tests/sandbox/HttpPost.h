// A plain libcurl client for talking to the sandbox without the library.
#ifndef CFDI33_TESTS_SANDBOX_HTTPPOST_H
#define CFDI33_TESTS_SANDBOX_HTTPPOST_H

#include <cpprest/json.h>
#include <curl/curl.h>

#include <string>

namespace cfdi33::testing {

struct HttpResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string content_type;
    std::string body;

    // The body as JSON; fails the calling test when it is not.
    web::json::value Json() const;
};

// POSTs the body with "Content-Type: application/json". A CA file turns on
// certificate checks against it for https URLs.
HttpResult PostJson(const std::string& url, const std::string& body,
                    const std::string& ca_file = "", long timeout_seconds = 60);

}  // namespace cfdi33::testing

#endif
