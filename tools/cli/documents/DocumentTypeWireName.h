// The name the stamping service gives a kind of document ("CFDI_4_0"), from
// the label the document readers give it ("CFDI 4.0"): JSON output carries
// the name a script can send back to the service or compare with its own.
#ifndef CFDI33_TOOLS_CLI_DOCUMENTTYPEWIRENAME_H
#define CFDI33_TOOLS_CLI_DOCUMENTTYPEWIRENAME_H

#include <string>

namespace cfdi33::cli {

// "CFDI 3.3" -> "CFDI_3_3", "CFDI 4.0" -> "CFDI_4_0",
// "Retenciones 1.0" -> "CFDI_RETENCIONES_1_0".
std::string DocumentTypeWireName(const std::string& label);

}  // namespace cfdi33::cli

#endif
