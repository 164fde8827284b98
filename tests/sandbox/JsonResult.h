// A reply of the sandbox with its body read as JSON.
#ifndef CFDI33_TESTS_SANDBOX_JSONRESULT_H
#define CFDI33_TESTS_SANDBOX_JSONRESULT_H

#include "tests/support/curl/CurlClient.h"

#include <cpprest/json.h>

#include <utility>

namespace cfdi33::testing {

struct HttpResult : CurlResult {
    HttpResult() = default;
    // Not explicit: every client call's result reads as one.
    HttpResult(CurlResult result) : CurlResult(std::move(result)) {}

    // The body as JSON; fails the calling test when it is not.
    web::json::value Json() const;
};

}  // namespace cfdi33::testing

#endif
