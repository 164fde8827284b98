// The name the stamping service gives a kind of document ("CFDI_4_0"): JSON
// output carries the name a script can send back to the service or compare
// with its own.
#ifndef CFDI33_TOOLS_CLI_DOCUMENTTYPEWIRENAME_H
#define CFDI33_TOOLS_CLI_DOCUMENTTYPEWIRENAME_H

#include "document/DocumentSchema.h"

#include <optional>
#include <string>

namespace cfdi33::cli {

// Cfdi33 -> "CFDI_3_3", Cfdi40 -> "CFDI_4_0", Retenciones10 ->
// "CFDI_RETENCIONES_1_0", Retenciones20 -> "CFDI_RETENCIONES_2_0". Empty for
// a document the service has no name for: one that could not be read (no
// kind) or a standalone TimbreFiscalDigital, which the service makes and
// never takes.
std::string DocumentTypeWireName(std::optional<document::DocumentKind> kind);

// The same from the label the document readers give a kind ("CFDI 4.0"),
// for the reports that carry the label alone.
std::string DocumentTypeWireName(const std::string& label);

}  // namespace cfdi33::cli

#endif
