// What a failed post means to the host: no reply is worth another attempt; a
// reply over a limit, or a library that cannot set the transfer up, is not.
#ifndef CFDI33_CORE_TRANSPORTFAILURESTATUS_H
#define CFDI33_CORE_TRANSPORTFAILURESTATUS_H

#include "core/AddressSecrets.h"
#include "transport/TransportFailure.h"

#include <CFDI33/CFDI33.h>

namespace CFDI33::Internal {

// The text of a post that got no reply may quote the address; it is masked.
StatusCodeInfo TransportFailureStatus(const Transport::TransportFailure& failure,
                                      const AddressSecrets& secrets);

}  // namespace CFDI33::Internal

#endif
