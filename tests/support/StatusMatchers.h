#ifndef CFDI33_TESTS_SUPPORT_STATUSMATCHERS_H
#define CFDI33_TESTS_SUPPORT_STATUSMATCHERS_H

#include <gmock/gmock.h>
#include <CFDI33/CFDI33.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace CFDI33 {
// Found by ADL, so gtest prints e.g. {Code: HTTP_ERROR (14), Message: "..."}.
void PrintTo(const StatusCodeInfo& status, std::ostream* os);
}  // namespace CFDI33

namespace cfdi33::testing {

// Symbolic name of a status code ("HTTP_ERROR"), or "unknown" for other values.
const char* StatusCodeName(int32_t code);

// Matches a StatusCodeInfo whose Code equals `code` and whose Message matches
// `message` (a string for equality, or any string matcher such as HasSubstr).
::testing::Matcher<const CFDI33::StatusCodeInfo&> StatusIs(
    int32_t code, ::testing::Matcher<const std::string&> message);

// Same, with any message.
::testing::Matcher<const CFDI33::StatusCodeInfo&> StatusIs(int32_t code);

// The status of a call that succeeded: code OK and no message.
::testing::Matcher<const CFDI33::StatusCodeInfo&> IsOk();

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_STATUSMATCHERS_H
