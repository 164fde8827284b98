/*
 * Builds the DATE request the connection tests send and checks that a raw connection gets a
 * successful reply.
 */
#include "tests/sandbox/ConnectionProbe.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {

std::string DateQuery(const std::string& token) {
    return InformationBody("DATE", web::json::value::parse(R"({"CodigoPostal":"06600"})"), token)
        .serialize();
}

void ExpectServed(RawConnection& connection, std::chrono::milliseconds timeout) {
    auto response = connection.ReadResponse(timeout);
    // Stops here without a response, since the checks below dereference it.
    ASSERT_TRUE(response) << "no reply";
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(web::json::value::parse(response->body).at("ResultType").as_string(), "SUCCESS");
}

}  // namespace cfdi33::testing
