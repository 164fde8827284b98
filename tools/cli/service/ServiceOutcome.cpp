#include "service/ServiceOutcome.h"

namespace cfdi33::cli {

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
        default: return "UNKNOWN";
    }
}

const char* ResultTypeName(CFDI33::ServiceResultType type) {
    switch (type) {
        case CFDI33::WARNING: return "WARNING";
        case CFDI33::CAPTCHA: return "CAPTCHA";
        case CFDI33::SUCCESS: return "SUCCESS";
        case CFDI33::FAIL: return "FAIL";
        case CFDI33::NO_FOUND: return "NO_FOUND";
    }
    return "UNKNOWN";
}

ExitCode JudgeServiceCall(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head) {
    if (status.Code != CFDI33::OK) return kExitStatusError;
    if (head.ResultType != CFDI33::SUCCESS) return kExitServiceFail;
    return kExitOk;
}

bool RefusesEveryRequest(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head) {
    if (status.Code != CFDI33::OK || head.ResultType != CFDI33::FAIL) return false;
    // The sandbox's unknown token and exhausted account, and the service's
    // "invalid user" (its stamping codes start at 301 for the document).
    static constexpr const char* kAccountCodes[] = {"SBX001", "SBX004", "300"};
    for (const CFDI33::ErrorMessage& e : head.ErrorMessages) {
        for (const char* code : kAccountCodes) {
            if (e.Code == code) return true;
        }
    }
    return false;
}

void AddOutcomeFields(Record& record, const CFDI33::StatusCodeInfo& status,
                      const CFDI33::ResultHead& head) {
    if (status.Code != CFDI33::OK) {
        record.emplace_back("status", status.Code);
        record.emplace_back("status_name", StatusCodeName(status.Code));
        record.emplace_back("message", TextOrNull(status.Message));
        return;
    }
    record.emplace_back("result_type", ResultTypeName(head.ResultType));
    std::vector<Record> errors;
    for (const CFDI33::ErrorMessage& e : head.ErrorMessages) {
        errors.push_back({{"code", e.Code},
                          {"message", TextOrNull(e.Message)},
                          {"detail", TextOrNull(e.Detail)}});
    }
    record.emplace_back("errors", std::move(errors));
}

std::string DescribeFailure(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head) {
    if (status.Code != CFDI33::OK) {
        std::string text = "service call failed with status " + std::to_string(status.Code) + " (" +
                           StatusCodeName(status.Code) + ")";
        if (!status.Message.empty()) text += ": " + status.Message;
        return text;
    }
    std::string text = std::string("the service answered ") + ResultTypeName(head.ResultType);
    for (const CFDI33::ErrorMessage& e : head.ErrorMessages) {
        text += "\n    [" + e.Code + "] " + e.Message;
        if (!e.Detail.empty()) text += " (" + e.Detail + ")";
    }
    return text;
}

}  // namespace cfdi33::cli
