#include "tests/support/StatusMatchers.h"

#include "common/StatusCodeNames.h"

#include <utility>

namespace CFDI33 {

void PrintTo(const StatusCodeInfo& status, std::ostream* os) {
    *os << "{Code: " << cfdi33::testing::StatusCodeName(status.Code) << " (" << status.Code
        << "), Message: ";
    ::testing::internal::UniversalPrint(status.Message, os);
    *os << "}";
}

}  // namespace CFDI33

namespace cfdi33::testing {

const char* StatusCodeName(int32_t code) {
    // A null name means the code is not known; streaming a null char pointer is undefined, so a
    // word takes its place.
    const char* name = tools::KnownStatusCodeName(code);
    return name != nullptr ? name : "unknown";
}

namespace {

class StatusIsMatcher : public ::testing::MatcherInterface<const CFDI33::StatusCodeInfo&> {
public:
    StatusIsMatcher(int32_t code, ::testing::Matcher<const std::string&> message)
        : code_(code), message_(std::move(message)) {}

    bool MatchAndExplain(const CFDI33::StatusCodeInfo& status,
                         ::testing::MatchResultListener* listener) const override {
        // A wrong code ends the match here, so the explanation covers only the code even if the
        // message differs too.
        if (status.Code != code_) {
            *listener << "whose code is " << StatusCodeName(status.Code) << " (" << status.Code
                      << ")";
            return false;
        }
        ::testing::StringMatchResultListener inner;
        if (!message_.MatchAndExplain(status.Message, &inner)) {
            *listener << "whose message doesn't match";
            // The inner matcher may explain nothing; the check avoids a trailing comma.
            if (!inner.str().empty()) *listener << ", " << inner.str();
            return false;
        }
        return true;
    }

    void DescribeTo(std::ostream* os) const override {
        *os << "has code " << StatusCodeName(code_) << " (" << code_ << ") and a message that ";
        message_.DescribeTo(os);
    }

    // The opposite of "this code and this message" is "another code or another message", hence the
    // "or" and the inner matcher's negated text.
    void DescribeNegationTo(std::ostream* os) const override {
        *os << "doesn't have code " << StatusCodeName(code_) << " (" << code_
            << ") or has a message that ";
        message_.DescribeNegationTo(os);
    }

private:
    int32_t code_;
    ::testing::Matcher<const std::string&> message_;
};

}  // namespace

::testing::Matcher<const CFDI33::StatusCodeInfo&> StatusIs(
    int32_t code, ::testing::Matcher<const std::string&> message) {
    // MakeMatcher takes ownership of the new object.
    return ::testing::MakeMatcher(new StatusIsMatcher(code, std::move(message)));
}

::testing::Matcher<const CFDI33::StatusCodeInfo&> StatusIs(int32_t code) {
    return StatusIs(code, ::testing::A<const std::string&>());
}

::testing::Matcher<const CFDI33::StatusCodeInfo&> IsOk() { return StatusIs(CFDI33::OK, ""); }

}  // namespace cfdi33::testing
