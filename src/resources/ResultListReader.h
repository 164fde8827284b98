// Reads the "ResultList" of a successful additional-resources reply into the
// answer of the reply's kind.
#ifndef CFDI33_RESOURCES_RESULTLISTREADER_H
#define CFDI33_RESOURCES_RESULTLISTREADER_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/json.h>

namespace CFDI33::Impl {

// The reply's "ResponseType" chooses the answer that is written, whatever the
// request asked for. What was written before a malformed element stays.
void ParseResultList(const web::json::value& reply, RESTServiceResult& result,
                     const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Impl

#endif
