// Owning handles for the libxml2 objects the project creates.
#ifndef CFDI33_HANDLES_LIBXMLHANDLES_H
#define CFDI33_HANDLES_LIBXMLHANDLES_H

#include "handles/UniqueHandle.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>

namespace cfdi33::handles {

// xmlFree is a variable holding the allocator's free function, not a function.
inline void FreeXmlMemory(void* memory) { xmlFree(memory); }

using XmlDocPtr = UniqueHandle<xmlDoc, xmlFreeDoc>;
using XmlParserCtxtPtr = UniqueHandle<xmlParserCtxt, xmlFreeParserCtxt>;
using XmlBufferPtr = UniqueHandle<xmlBuffer, xmlBufferFree>;
using XmlTextPtr = UniqueHandle<xmlChar, FreeXmlMemory>;
using XmlXPathContextPtr = UniqueHandle<xmlXPathContext, xmlXPathFreeContext>;
using XmlXPathObjectPtr = UniqueHandle<xmlXPathObject, xmlXPathFreeObject>;
using XmlSchemaParserCtxtPtr = UniqueHandle<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt>;
using XmlSchemaPtr = UniqueHandle<xmlSchema, xmlSchemaFree>;
using XmlSchemaValidCtxtPtr = UniqueHandle<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt>;

}  // namespace cfdi33::handles

#endif
