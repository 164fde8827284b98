#include "tests/support/curl/CurlClient.h"

#include "common/AsciiLower.h"

#include <mutex>
#include <stdexcept>

namespace cfdi33::testing {

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t AppendHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        const std::string name = tools::AsciiLower(line.substr(0, colon));
        size_t start = line.find_first_not_of(' ', colon + 1);
        size_t end = line.find_last_not_of("\r\n");
        std::string value = start == std::string::npos || end < start
                                ? std::string()
                                : line.substr(start, end - start + 1);
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
    }
    return size * count;
}

}  // namespace

CurlClient::CurlClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    if (curl_ == nullptr) throw std::runtime_error("curl_easy_init failed");
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // Only a guard against a hung test; no test relies on it.
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 60L);
}

CurlClient::~CurlClient() { curl_easy_cleanup(curl_); }

CurlResult CurlClient::Request(const std::string& method, const std::string& url,
                               const std::string& body, const std::vector<std::string>& headers) {
    CurlResult result;
    curl_slist* header_list = nullptr;
    for (const auto& header : headers) header_list = curl_slist_append(header_list, header.c_str());

    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, header_list);
    if (method == "GET") {
        curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, nullptr);
    } else {
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method == "POST" ? nullptr : method.c_str());
    }
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, AppendHeader);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &result.headers);

    result.code = curl_easy_perform(curl_);
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &result.new_connections);
    char* content_type = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &content_type);
    if (content_type != nullptr) result.content_type = content_type;

    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(header_list);
    return result;
}

CurlResult PostJson(const std::string& url, const std::string& body, const std::string& ca_file,
                    long timeout_seconds) {
    CurlClient client;
    curl_easy_setopt(client.Handle(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(client.Handle(), CURLOPT_TIMEOUT, timeout_seconds);
    if (!ca_file.empty()) curl_easy_setopt(client.Handle(), CURLOPT_CAINFO, ca_file.c_str());
    return client.Request("POST", url, body, {"Content-Type: application/json"});
}

}  // namespace cfdi33::testing
