// A plain libcurl client, for talking to a server without the library.
#ifndef CFDI33_TESTS_SUPPORT_CURLCLIENT_H
#define CFDI33_TESTS_SUPPORT_CURLCLIENT_H

#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

namespace cfdi33::testing {

struct CurlResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string content_type;
    std::map<std::string, std::string> headers;  // names lower-cased, last one wins
    long new_connections = 0;
};

// One easy handle: successive requests reuse its connection when the server allows.
class CurlClient {
public:
    CurlClient();
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // For extra options (proxy, CA file, time-out, ...); they hold for every
    // later request.
    CURL* Handle() { return curl_; }

    CurlResult Request(const std::string& method, const std::string& url,
                       const std::string& body = "", const std::vector<std::string>& headers = {});

private:
    CURL* curl_;
};

// One POST with "Content-Type: application/json" on a fresh connection, past
// any proxy. A CA file turns on certificate checks against it for https URLs.
CurlResult PostJson(const std::string& url, const std::string& body,
                    const std::string& ca_file = "", long timeout_seconds = 60);

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_CURLCLIENT_H
