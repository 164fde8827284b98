#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using ::testing::Not;

TEST(Validator, TheBaseInvoicePassesEveryRule) {
    const auto report = ValidateForTest(ReadValidationFixture("cfdi40-ingreso.xml"));
    EXPECT_THAT(report, NoFindings());
    EXPECT_EQ(report.kind, "CFDI 4.0");
}

}  // namespace
}  // namespace cfdi33::testing
