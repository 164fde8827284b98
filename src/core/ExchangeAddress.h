// Where every attempt of one call posts: the service address with the
// operation's path, and the context's proxy, read and checked by the URI parser
// once, before the first body is composed, so that a malformed address ends
// the call with the parser's text.
#ifndef CFDI33_CORE_EXCHANGEADDRESS_H
#define CFDI33_CORE_EXCHANGEADDRESS_H

#include "core/AddressSecrets.h"
#include "platform/HostEncoding.h"
#include "transport/HttpTransport.h"

#include <CFDI33/CFDI33.h>

#include <cpprest/details/basic_types.h>

namespace CFDI33::Internal {

struct ExchangeAddress {
    Transport::HttpPost post;  // everything but the body
    AddressSecrets secrets;    // masks the texts that may quote the addresses
};

// Raises rest_service_exception with code 1: with the URI parser's text, its
// secrets masked, for an address that cannot be used, and for a proxy user
// name holding ':', which Basic credentials cannot carry unambiguously.
ExchangeAddress ReadExchangeAddress(const APIContext& context, const utility::string_t& path,
                                    const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
