#ifndef CFDI33_TESTS_SUPPORT_RECORDEDREQUEST_H
#define CFDI33_TESTS_SUPPORT_RECORDEDREQUEST_H

#include <map>
#include <string>

namespace cfdi33::testing {

struct RecordedRequest {
    std::string method;
    std::string target;  // request-target as sent, e.g. "//api/Stamping"
    std::map<std::string, std::string>
        headers;       // names lower-cased; repeated fields joined by ", "
    std::string body;  // raw bytes, after any chunked decoding

    // Value of a header (name in any case), or empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_RECORDEDREQUEST_H
