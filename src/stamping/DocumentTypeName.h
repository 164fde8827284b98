// Wire names of the document types ("PACDocumentType").
#ifndef CFDI33_STAMPING_DOCUMENTTYPENAME_H
#define CFDI33_STAMPING_DOCUMENTTYPENAME_H

#include <CFDI33/CFDI33.h>

#include <cpprest/details/basic_types.h>

namespace CFDI33::Impl {

// Raises code 9 for a value that has no wire name.
const utility::char_t* DocumentTypeName(DocumentType type);

}  // namespace CFDI33::Impl

#endif
