/*
 * Sends one JSON POST through libcurl and gathers the outcome in an HttpResult. A failed transfer
 * is returned in its code, not thrown, so tests can expect one.
 */
#include "HttpPost.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Called for each piece of the body; returning any other size makes libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

web::json::value HttpResult::Json() const {
    try {
        return web::json::value::parse(body);
    } catch (const web::json::json_exception& error) {
        ADD_FAILURE() << "reply is not JSON (" << error.what() << "): " << body;
        return web::json::value::null();
    }
}

HttpResult PostJson(const std::string& url, const std::string& body, const std::string& ca_file,
                    long timeout_seconds) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl does not copy this data, so body must live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    // Bypasses any proxy set in the environment.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_seconds);
    if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* content_type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
    // The text belongs to the handle, so it is copied before cleanup; it is null without a
    // Content-Type header.
    if (content_type) result.content_type = content_type;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace cfdi33::testing
