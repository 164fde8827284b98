// One XSLT stylesheet, compiled once and then applied from any thread.
#ifndef CFDI33_TOOLS_SEAL_COMPILEDSTYLESHEET_H
#define CFDI33_TOOLS_SEAL_COMPILEDSTYLESHEET_H

#include "seal/shared/SealHandles.h"
#include "seal/xml/XmlDocument.h"

#include <string>

namespace cfdi33::seal {

class CompiledStylesheet {
public:
    // Compiles folder/relative_path; it and its includes may read nothing
    // outside the folder. Throws SealError (transforms) with libxslt's
    // messages when it cannot be compiled.
    CompiledStylesheet(const std::string& folder, const std::string& relative_path);

    // The text the stylesheet makes of the document. libxslt may strip
    // whitespace in the document, so each call needs a document of its own.
    // Throws SealError (transforms) when the transformation fails.
    std::string Apply(XmlDocument& document) const;

private:
    std::string folder_;
    std::string path_;
    StylesheetPtr stylesheet_;
};

}  // namespace cfdi33::seal

#endif
