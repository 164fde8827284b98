// Readers of the XML documents a stamping reply carries: the fiscal stamp,
// whose attributes are copied, and the cancellation documents, which are only
// checked (the host receives them whole).
#ifndef CFDI33_STAMPING_REPLYDOCUMENTREADERS_H
#define CFDI33_STAMPING_REPLYDOCUMENTREADERS_H

#include "platform/HostEncoding.h"

#include <CFDI33/CFDI33.h>

#include <string>

namespace CFDI33::Impl {

void ReadFiscalStamp(const std::string& document, FiscalStamp& stamp,
                     const Platform::HostEncoding& encoding);
void CheckCancellationAcknowledgement(const std::string& document);
void CheckAcceptRejectAcknowledgement(const std::string& document);
void CheckCancellationStatus(const std::string& document);
void CheckPendingRequests(const std::string& document);

}  // namespace CFDI33::Impl

#endif
