// Tells which kind of document a file holds from its root element, namespace
// and version, and whether it already carries a fiscal stamp.
#ifndef CFDI33_TOOLS_CLI_DOCUMENTDETECTION_H
#define CFDI33_TOOLS_CLI_DOCUMENTDETECTION_H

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

// Raises CliFailure (local error) for text that is not XML or a document of
// no stampable kind.
DetectedDocument DetectDocument(std::string_view xml);

}  // namespace cfdi33::cli

#endif
