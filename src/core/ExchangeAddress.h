// Where one attempt posts: the service address with the operation's path, and
// the context's proxy, both checked by the URI parser before the body is
// composed so that a malformed address ends the attempt with the parser's text.
#ifndef CFDI33_CORE_EXCHANGEADDRESS_H
#define CFDI33_CORE_EXCHANGEADDRESS_H

#include "platform/HostEncoding.h"
#include "transport/HttpTransport.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/details/basic_types.h>

namespace CFDI33::Internal {

// Everything of the post but its body. Raises std::invalid_argument or the URI
// parser's error for an address that cannot be used, and code 1 for a proxy
// user name holding ':', which Basic credentials cannot carry unambiguously.
Transport::HttpPost AddressPost(const APIContext& context, const utility::string_t& path,
                                const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
