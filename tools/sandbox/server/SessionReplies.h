// What a session writes that the handler does not: the head of every reply,
// and the replies of the faults the plan injects or of a handler that threw.
#ifndef CFDI33_TOOLS_SANDBOX_SESSIONREPLIES_H
#define CFDI33_TOOLS_SANDBOX_SESSIONREPLIES_H

#include "sandbox/server/HttpExchange.h"

#include <string>

namespace cfdi33::sandbox {

// The status line and header fields; the body goes out after them from the
// reply itself, so that a large reply is never held twice.
std::string ReplyHead(const HttpResponseData& reply, bool keep_alive);

HttpResponseData InjectedStatus(unsigned status);
HttpResponseData InjectedContentType(const std::string& content_type);
HttpResponseData InjectedBrokenBody();
HttpResponseData InternalErrorReply();

}  // namespace cfdi33::sandbox

#endif
