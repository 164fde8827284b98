#include "tests/sandbox/JsonResult.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {

web::json::value HttpResult::Json() const {
    try {
        return web::json::value::parse(body);
    } catch (const web::json::json_exception& error) {
        ADD_FAILURE() << "reply is not JSON (" << error.what() << "): " << body;
        return web::json::value::null();
    }
}

}  // namespace cfdi33::testing
