#include "StatusMatchers.h"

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
    switch (code) {
        case CFDI33::OK: return "OK";
        case CFDI33::EXCHANGE_ERROR: return "EXCHANGE_ERROR";
        case CFDI33::NOT_RUN: return "NOT_RUN";
        case CFDI33::JSON_ERROR: return "JSON_ERROR";
        case CFDI33::UNEXPECTED_RESULT_TYPE: return "UNEXPECTED_RESULT_TYPE";
        case CFDI33::NOT_JSON_REPLY: return "NOT_JSON_REPLY";
        case CFDI33::STAMP_XML_ERROR: return "STAMP_XML_ERROR";
        case CFDI33::REPLY_FORMAT_ERROR: return "REPLY_FORMAT_ERROR";
        case CFDI33::INVALID_DOCUMENT_TYPE: return "INVALID_DOCUMENT_TYPE";
        case CFDI33::ACKNOWLEDGEMENT_XML_ERROR: return "ACKNOWLEDGEMENT_XML_ERROR";
        case CFDI33::UNSUPPORTED_RESPONSE_TYPE: return "UNSUPPORTED_RESPONSE_TYPE";
        case CFDI33::TRANSIENT_HTTP_ERROR: return "TRANSIENT_HTTP_ERROR";
        case CFDI33::HTTP_ERROR: return "HTTP_ERROR";
        case CFDI33::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case CFDI33::MISSING_SERVICE_URL: return "MISSING_SERVICE_URL";
        case CFDI33::UTF8_CONVERSION_ERROR: return "UTF8_CONVERSION_ERROR";
        case CFDI33::INVALID_DATA_TYPE: return "INVALID_DATA_TYPE";
    }
    return "unknown";
}

namespace {

class StatusIsMatcher : public ::testing::MatcherInterface<const CFDI33::StatusCodeInfo&> {
public:
    StatusIsMatcher(int32_t code, ::testing::Matcher<const std::string&> message)
        : code_(code), message_(std::move(message)) {}

    bool MatchAndExplain(const CFDI33::StatusCodeInfo& status,
                         ::testing::MatchResultListener* listener) const override {
        if (status.Code != code_) {
            *listener << "whose code is " << StatusCodeName(status.Code) << " (" << status.Code
                      << ")";
            return false;
        }
        ::testing::StringMatchResultListener inner;
        if (!message_.MatchAndExplain(status.Message, &inner)) {
            *listener << "whose message doesn't match";
            if (!inner.str().empty()) *listener << ", " << inner.str();
            return false;
        }
        return true;
    }

    void DescribeTo(std::ostream* os) const override {
        *os << "has code " << StatusCodeName(code_) << " (" << code_ << ") and a message that ";
        message_.DescribeTo(os);
    }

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
    return ::testing::MakeMatcher(new StatusIsMatcher(code, std::move(message)));
}

::testing::Matcher<const CFDI33::StatusCodeInfo&> StatusIs(int32_t code) {
    return StatusIs(code, ::testing::A<const std::string&>());
}

::testing::Matcher<const CFDI33::StatusCodeInfo&> IsOk() { return StatusIs(CFDI33::OK, ""); }

}  // namespace cfdi33::testing
