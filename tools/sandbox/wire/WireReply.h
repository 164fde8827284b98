// The JSON reply envelope: "ResultType", "ErrorMessages" and the payload lists.
#ifndef CFDI33_TOOLS_SANDBOX_WIRE_WIREREPLY_H
#define CFDI33_TOOLS_SANDBOX_WIRE_WIREREPLY_H

#include "sandbox/wire/ServiceError.h"

#include <cpprest/json.h>

#include <string>
#include <vector>

namespace cfdi33::sandbox {

web::json::value FailReply(const std::vector<ErrorRecord>& errors);

// "SUCCESS" with "ResponseList": [{"ResponseType", "ResponseValue"}] (stamping paths).
web::json::value DocumentReply(const std::string& response_type, const std::string& document);

// "SUCCESS" with "ResultList": [{"ResponseType", "ResponseValue"}...] (information path).
web::json::value ResultListReply(const std::string& response_type,
                                 const std::vector<web::json::value>& values);

// Adds "LicenseInfo" with the account's remaining stamps.
void AddLicenseInfo(web::json::value& reply, long balance);

}  // namespace cfdi33::sandbox

#endif
