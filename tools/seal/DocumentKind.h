// The documents the seal module knows, told apart by the root element's
// namespace and version, and where each keeps its seal.
#ifndef CFDI33_TOOLS_SEAL_DOCUMENTKIND_H
#define CFDI33_TOOLS_SEAL_DOCUMENTKIND_H

#include <libxml/tree.h>

#include <string>

namespace cfdi33::seal {

enum class DocumentKind { Cfdi33, Cfdi40, Retenciones10, Retenciones20, FiscalStamp11 };

struct DocumentLayout {
    DocumentKind kind;
    const char* name;  // "CFDI 4.0"
    const char* ns;
    const char* root;
    const char* version;
    const char* transform;  // entry stylesheet, relative to the transforms folder
    const char* seal;       // attribute of the issuer's seal
    const char* certificate;
    const char* certificate_number;
    const char* issuer;  // element under the root, and its RFC attribute
    const char* issuer_rfc;
    const char* date;          // issue date attribute, central Mexico time
    const char* error_prefix;  // of the authority's validation codes: "CFDI40"
};

// Throws SealError (document) naming the root, namespace and version when
// the document is none of the known kinds.
const DocumentLayout& LayoutOf(const xmlNode* root);
const DocumentLayout& LayoutOf(DocumentKind kind);

}  // namespace cfdi33::seal

#endif
