// The tfd:TimbreFiscalDigital element text built from the stamp that the
// service returned. It declares its own namespaces, so it stands anywhere.
#ifndef CFDI33_TOOLS_CLI_FISCALSTAMPELEMENT_H
#define CFDI33_TOOLS_CLI_FISCALSTAMPELEMENT_H

#include <CFDI33/CFDI33.h>

#include <string>

namespace cfdi33::cli {

// TFD 1.0 (lower-case attribute names) when kind is TFD_1_0, else TFD 1.1.
std::string BuildFiscalStampElement(const CFDI33::FiscalStamp& stamp,
                                    CFDI33::StampResponseKind kind);

}  // namespace cfdi33::cli

#endif
