#ifndef CFDI33_TESTS_SUPPORT_TESTS_CURLCLIENT_H
#define CFDI33_TESTS_SUPPORT_TESTS_CURLCLIENT_H

#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

namespace cfdi33::testing {

struct CurlResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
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

    CURL* Handle() { return curl_; }  // for extra options (proxy, CA file, ...)

    CurlResult Request(const std::string& method, const std::string& url,
                       const std::string& body = "", const std::vector<std::string>& headers = {});

private:
    CURL* curl_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_TESTS_CURLCLIENT_H
