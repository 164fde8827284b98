// Error texts of the URI parser and the HTTP libraries may quote an address
// whole; a "user:password@" part of the service or proxy address must not
// reach a status message.
#ifndef CFDI33_CORE_ADDRESSSECRETS_H
#define CFDI33_CORE_ADDRESSSECRETS_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <string>
#include <vector>

namespace CFDI33::Internal {

// The user-information parts of ServiceUrl and of ProxyHost, where they have
// one, as host text and as UTF-8: read once per call.
class AddressSecrets {
public:
    AddressSecrets(const APIContext& context, const Platform::HostEncoding& encoding);

    // `text` with every secret replaced by "***".
    std::string Masked(std::string text) const;

private:
    std::vector<std::string> secrets_;
};

}  // namespace CFDI33::Internal

#endif
