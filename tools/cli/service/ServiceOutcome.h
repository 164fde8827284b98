// Judges one service call: the library's status code first, then the reply's
// result type, and turns a failure into fields, a message and an exit code.
// Not an error type: it reads a call's StatusCodeInfo and reply into the
// exit code and fields a CliFailure or a result record carries.
#ifndef CFDI33_TOOLS_CLI_SERVICEOUTCOME_H
#define CFDI33_TOOLS_CLI_SERVICEOUTCOME_H

#include "cli/failures/ExitCode.h"
#include "cli/output/Record.h"

#include <CFDI33/CFDI33.h>

#include <string>

namespace cfdi33::cli {

const char* StatusCodeName(int32_t code);
const char* ResultTypeName(CFDI33::ServiceResultType type);

// 0, kExitStatusError for a status other than 0, kExitServiceFail for a reply
// other than SUCCESS.
ExitCode JudgeServiceCall(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head);

// A refusal that does not depend on the request: the access token is not
// accepted, or the account has no stamps left. Every further request of the
// same run would be refused the same way.
bool RefusesEveryRequest(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head);

// "status", "status_name", "message" for a failed call; "result_type" and
// "errors" for a reply.
void AddOutcomeFields(Record& record, const CFDI33::StatusCodeInfo& status,
                      const CFDI33::ResultHead& head);

// One readable line, plus one line per error record of the reply.
std::string DescribeFailure(const CFDI33::StatusCodeInfo& status, const CFDI33::ResultHead& head);

}  // namespace cfdi33::cli

#endif
