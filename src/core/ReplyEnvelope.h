// Readers of the envelope every reply shares: the result type and the
// service's error records.
#ifndef CFDI33_CORE_REPLYENVELOPE_H
#define CFDI33_CORE_REPLYENVELOPE_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

namespace CFDI33::Internal {

ServiceResultType ReadResultType(const web::json::value& reply);

// The reply's lists must be non-empty arrays; each list has its own messages
// (code 8) for the two faults.
const web::json::value& RequireNonEmptyArray(const web::json::value& list, const char* not_an_array,
                                             const char* empty);

// Appends the reply's "ErrorMessages" to the head; records appended before a
// malformed one stay.
void ReadErrorMessages(const web::json::value& reply, ResultHead& head,
                       const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
