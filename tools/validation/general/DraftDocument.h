// A draft: a document not sealed yet, without Sello, NoCertificado and
// Certificado (absent, or empty as a template writes them). Its holder checks
// it before sealing; its schema is checked as if sealed, since the seal's
// three attributes are all the schema would refuse of it for being a draft.
#ifndef CFDI33_TOOLS_VALIDATION_DRAFTDOCUMENT_H
#define CFDI33_TOOLS_VALIDATION_DRAFTDOCUMENT_H

#include "document/TaxDocument.h"
#include "handles/LibXmlHandles.h"

namespace cfdi33::validation {

// Each of the three attributes absent or empty; never true of a standalone
// fiscal stamp.
bool IsDraft(const document::TaxDocument& document);

// A copy of the draft's tree with the seal's three attributes given values
// the schema takes (an empty Sello and Certificado, a NoCertificado of 20
// zeros), for the schema alone: the other checks read the draft itself.
handles::XmlDocPtr SealedShapeOf(const document::TaxDocument& draft);

}  // namespace cfdi33::validation

#endif
