// The name the stamping service gives a kind of document ("CFDI_4_0"), from
// the label the document readers give it ("CFDI 4.0"): JSON output carries
// the name a script can send back to the service or compare with its own.
#ifndef CFDI33_TOOLS_CLI_DOCUMENTTYPEWIRENAME_H
#define CFDI33_TOOLS_CLI_DOCUMENTTYPEWIRENAME_H

#include <string>

namespace cfdi33::cli {

// "CFDI 3.3" -> "CFDI_3_3", "CFDI 4.0" -> "CFDI_4_0",
// "Retenciones 1.0" -> "CFDI_RETENCIONES_1_0", "Retenciones 2.0" ->
// "CFDI_RETENCIONES_2_0". Empty for a document the service has no name
// for: one that could not be read (no label) or a standalone
// TimbreFiscalDigital, which the service makes and never takes.
std::string DocumentTypeWireName(const std::string& label);

}  // namespace cfdi33::cli

#endif
