/*
 * Posts through a continuation chain that get() waits on; a failure in any step is rethrown there
 * and becomes 0.
 */
#include "bench/calls/CppRestPost.h"

#include <cpprest/http_client.h>

namespace cfdi33::bench {

long CppRestPost(const std::string& url, const std::string& content_type, const std::string& body) {
    try {
        web::http::client::http_client client(url);
        web::http::http_request post(web::http::methods::POST);
        post.set_body(body, content_type);
        return client.request(post)
            .then([](web::http::http_response response) {
                // The status is passed on only once the body is in, so the timing covers the whole
                // reply.
                return response.extract_string(true).then(
                    [status = response.status_code()](const std::string&) { return long{status}; });
            })
            .get();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace cfdi33::bench
