// Error texts of the URI parser and the HTTP libraries may quote an address
// whole; a "user:password@" part of the service or proxy address must not
// reach a status message.
#ifndef CFDI33_CORE_ADDRESSSECRETS_H
#define CFDI33_CORE_ADDRESSSECRETS_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <string>

namespace CFDI33::Internal {

// `text` with the user-information part of ServiceUrl and of ProxyHost, where
// they have one, replaced by "***", whether the text quotes them as host text
// or as UTF-8.
std::string WithoutAddressSecrets(std::string text, const APIContext& context,
                                  const Platform::HostEncoding& encoding);

}  // namespace CFDI33::Internal

#endif
