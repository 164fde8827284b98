/*
 * Reads a call's result in two stages: the library's status code decides first, and the reply head
 * counts only when that status is OK. From the same pair of arguments callers get an exit code, a
 * yes or no on whether further requests are pointless, record fields, or a readable text. Nothing
 * is kept between calls.
 */
#include "cli/service/ServiceOutcome.h"

#include "common/StatusCodeNames.h"

namespace cfdi33::cli {

const char* StatusCodeName(int32_t code) {
    // The lookup gives nullptr for an unlisted code, which must not reach the string building in
    // DescribeFailure.
    const char* name = tools::KnownStatusCodeName(code);
    return name != nullptr ? name : "UNKNOWN";
}

const char* ResultTypeName(CFDI33::ServiceResultType type) {
    switch (type) {
        case CFDI33::WARNING: return "WARNING";
        case CFDI33::CAPTCHA: return "CAPTCHA";
        case CFDI33::SUCCESS: return "SUCCESS";
        case CFDI33::FAIL: return "FAIL";
        case CFDI33::NO_FOUND: return "NO_FOUND";
    }
    // Reached by a value outside the listed enumerators, which an enum filled from a number can
    // hold.
    return "UNKNOWN";
}

ExitCode JudgeServiceCall(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head) {
    if (status.Code != CFDI33::OK) return kExitStatusError;
    // WARNING, CAPTCHA and NO_FOUND count as failures here too, not just FAIL.
    if (head.ResultType != CFDI33::SUCCESS) return kExitServiceFail;
    return kExitOk;
}

bool RefusesEveryRequest(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head) {
    if (status.Code != CFDI33::OK || head.ResultType != CFDI33::FAIL) return false;
    // The sandbox's unknown token and exhausted account, and the service's
    // "invalid user" (its stamping codes start at 301 for the document).
    static constexpr const char* kAccountCodes[] = {"SBX001", "SBX004", "300"};
    // The codes are compared whole, and one match among the reply's errors is enough.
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
        // The reply head is left out, so one call adds either the status fields or the result
        // fields, not both.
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
