// Where a finding is: the element's path from the root with the authority's
// usual prefixes (cfdi, pago20, tfd, ...), whatever prefixes the document
// uses, and a position wherever siblings share the name:
// "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos".
#ifndef CFDI33_TOOLS_VALIDATION_NODEPATH_H
#define CFDI33_TOOLS_VALIDATION_NODEPATH_H

#include <libxml/tree.h>

#include <string>

namespace cfdi33::validation {

std::string NodePath(const xmlNode* element);

}  // namespace cfdi33::validation

#endif
