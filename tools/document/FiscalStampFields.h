// The fields of a fiscal stamp, read by the names of its own version:
// TimbreFiscalDigital 1.0 writes them in lower camel case (version,
// selloCFD, noCertificadoSAT, selloSAT), 1.1 in upper.
#ifndef CFDI33_TOOLS_DOCUMENT_FISCALSTAMPFIELDS_H
#define CFDI33_TOOLS_DOCUMENT_FISCALSTAMPFIELDS_H

#include "document/DocumentSchema.h"

#include <libxml/tree.h>

#include <string>

namespace cfdi33::document {

struct FiscalStampFields {
    DocumentKind kind = DocumentKind::FiscalStamp11;
    std::string version;
    std::string uuid;
    std::string stamped_at;  // FechaTimbrado
    std::string sello_cfd;
    std::string sello_sat;
    std::string certificate_number_sat;
};

// Throws DocumentError when the element is not a TimbreFiscalDigital 1.0 or
// 1.1 in the stamp's namespace.
FiscalStampFields ReadFiscalStamp(const xmlNode* stamp);

}  // namespace cfdi33::document

#endif
