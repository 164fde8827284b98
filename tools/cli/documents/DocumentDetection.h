// Tells which kind of document a file holds from its root element, namespace
// and version, and whether it already carries a fiscal stamp.
#ifndef CFDI33_TOOLS_CLI_DOCUMENTDETECTION_H
#define CFDI33_TOOLS_CLI_DOCUMENTDETECTION_H

#include "document/TaxDocument.h"

#include <CFDI33/CFDI33.h>

#include <string>
#include <string_view>

namespace cfdi33::cli {

struct DetectedDocument {
    CFDI33::DocumentType Type = CFDI33::CFDI_3_3;
    std::string Label;  // "CFDI 3.3", "CFDI 4.0", "Retenciones 1.0"
    bool Stamped = false;
    std::string StampUuid;  // of the fiscal stamp, when Stamped
    std::string IssuerRfc;
};

// The document model; raises CliFailure (local error) with the reason when
// the text is refused (not UTF-8, a DOCTYPE, not XML) or of no known kind.
document::TaxDocument ReadTaxDocument(std::string_view xml);

// Raises CliFailure (local error) for text that is not XML or a document of
// no stampable kind. The stamp is the TimbreFiscalDigital, by its namespace,
// in any Complemento.
DetectedDocument DetectDocument(std::string_view xml);

}  // namespace cfdi33::cli

#endif
