/*
 * Calls the public GetInformation entry point against the loopback server, once with a complete
 * reply and once without a result record.
 */
#include "tests/resources/InformationHarness.h"

#include "tests/support/StatusMatchers.h"

#include <gmock/gmock.h>

#include <string>

namespace cfdi33::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;

TEST_F(InformationTest, GetInformationAsksTheInformationPath) {
    // Request keeps an untyped pointer, so the pointee must match the data type: a vector of
    // strings for RFC, a PostalCodeQuery for DATE.
    const std::vector<std::string> rfcs{"AAA010101AAA"};
    server.Enqueue(JsonReply(
        R"({"ResultType":"SUCCESS","ResultList":[{"ResponseType":"RFC","ResponseValue":)"
        R"({"RFC":"AAA010101AAA","SNCF":"NO","EstatusRegistro":1,"Subcontratacion":"NO"}}]})"));
    CFDI33::RESTServiceResult result;
    EXPECT_THAT(CFDI33::AdditionalResourcesManager::GetInformation(
                    Context(), Request(CFDI33::RFC, &rfcs), &result),
                IsOk());
    EXPECT_EQ(result.ResultType, CFDI33::SUCCESS);
    // FieldsAre goes by the record's member order, not the JSON order, so the registration status
    // 1 comes first.
    EXPECT_THAT(result.RFCList, ElementsAre(FieldsAre(1, "AAA010101AAA", "NO", "NO")));

    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/Information");
    EXPECT_THAT(requests[0].body, ::testing::HasSubstr(R"("DataType":"RFC")"));
}

TEST_F(InformationTest, GetInformationWithoutResultRecordSendsNothing) {
    // The null result is refused before any connection, hence the request count of zero.
    EXPECT_THAT(CFDI33::AdditionalResourcesManager::GetInformation(
                    Context(), Request(CFDI33::DATE, &postal_code), nullptr),
                StatusIs(CFDI33::INVALID_ARGUMENT, ""));
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
}  // namespace cfdi33::testing
