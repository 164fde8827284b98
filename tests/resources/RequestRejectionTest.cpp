#include "tests/resources/InformationHarness.h"

#include "tests/support/StatusMatchers.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

struct RejectionCase {
    const char* name;
    bool with_data;
    // Held as a plain integer because the rows need kinds such as -1 and DATE + 1, which are no
    // enumerators; the test casts it.
    int32_t data_type;
    int32_t code;
    const char* message;
};

// googletest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const RejectionCase& c, std::ostream* out) { *out << c.name; }

class RequestRejectionTest : public InformationTest,
                             public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(RequestRejectionTest, NothingIsSentAndResultIsUntouched) {
    const RejectionCase& row = GetParam();
    const std::vector<std::string> rfcs{"XAXX010101000"};
    CFDI33::AdditionalResourcesRequest request =
        Request(static_cast<CFDI33::AdditionalResourcesDataType>(row.data_type),
                row.with_data ? &rfcs : nullptr);
    // If a request got through, this answer would turn ResultType to SUCCESS and replace Date, so
    // the checks on the result would fail.
    server.SetDefault(JsonReply(R"({"ResultType":"SUCCESS","ResultList":[)"
                                R"({"ResponseType":"DATE","ResponseValue":"2024-01-31"}]})"));
    CFDI33::RESTServiceResult result;
    result.ResultType = CFDI33::NO_FOUND;
    result.Date = "host";

    // Two attempts allowed: a rejected request must not be tried again.
    EXPECT_THAT(Run(request, &result, 2), StatusIs(row.code, row.message));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(result.ResultType, CFDI33::NO_FOUND);
    EXPECT_EQ(result.Date, "host");
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RequestRejectionTest,
    ::testing::Values(RejectionCase{"NullDataWithValidKind", false, CFDI33::RFC,
                                    CFDI33::INVALID_ARGUMENT, "Invalid request body"},
                      RejectionCase{"NullDataIsCheckedBeforeKind", false, CFDI33::DATE + 1,
                                    CFDI33::INVALID_ARGUMENT, "Invalid request body"},
                      RejectionCase{"KindZero", true, 0, CFDI33::INVALID_DATA_TYPE,
                                    "Invalid additional resources data type"},
                      RejectionCase{"KindFour", true, CFDI33::DATE + 1, CFDI33::INVALID_DATA_TYPE,
                                    "Invalid additional resources data type"},
                      RejectionCase{"NegativeKind", true, -1, CFDI33::INVALID_DATA_TYPE,
                                    "Invalid additional resources data type"}),
    [](const ::testing::TestParamInfo<RejectionCase>& row_info) { return row_info.param.name; });

}  // namespace
}  // namespace cfdi33::testing
