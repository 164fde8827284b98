// A loopback server and the records of one information query, run through the
// real service.
#ifndef CFDI33_TESTS_RESOURCES_INFORMATIONHARNESS_H
#define CFDI33_TESTS_RESOURCES_INFORMATIONHARNESS_H

#include "tests/support/JsonReply.h"
#include "tests/support/LoopbackServer.h"
#include <gtest/gtest.h>
#include <CFDI33/CFDI33.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cfdi33::testing {

class InformationTest : public ::testing::Test {
protected:
    CFDI33::APIContext Context() const;

    // A request whose head texts are all set, so that a body shows where each goes.
    static CFDI33::AdditionalResourcesRequest Request(CFDI33::AdditionalResourcesDataType type,
                                                      const void* data);

    // One call of AdditionalResourcesService against the server.
    CFDI33::StatusCodeInfo Run(const CFDI33::AdditionalResourcesRequest& request,
                               CFDI33::RESTServiceResult* result, int32_t max_attempts = 1);

    // Answers a postal-code query with `reply_body`; the reply's kinds, not the
    // query's, decide what is read.
    CFDI33::StatusCodeInfo Answer(const std::string& reply_body, CFDI33::RESTServiceResult* result);

    // The body of the only request the server has seen.
    std::string OnlyBody() const;

    LoopbackServer server;
    CFDI33::PostalCodeQuery postal_code{"06600"};
};

}  // namespace cfdi33::testing

#endif
