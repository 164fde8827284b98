// What the seal needs for each kind of document on top of where its fields
// are (DocumentSchema): the transform of its cadena original, the digest of
// its seal, and the prefix of the authority's validation codes.
#ifndef CFDI33_TOOLS_SEAL_DOCUMENTLAYOUT_H
#define CFDI33_TOOLS_SEAL_DOCUMENTLAYOUT_H

#include "document/DocumentSchema.h"

#include <libxml/tree.h>

namespace cfdi33::seal {

using document::DocumentKind;
using document::kDocumentKindCount;

// Retenciones 1.0 and its TimbreFiscalDigital 1.0 are signed with SHA-1;
// CFDI 3.3 and 4.0, Retenciones 2.0 and TimbreFiscalDigital 1.1 with SHA-256.
enum class SealDigest { Sha1, Sha256 };

struct DocumentLayout {
    DocumentKind kind;
    const char* transform;  // entry stylesheet, relative to the transforms folder
    SealDigest digest;
    const char* error_prefix;  // of the authority's validation codes: "CFDI40"
    const document::DocumentSchema& Schema() const { return document::SchemaOf(kind); }
};

// Throws SealError (document) naming the root, namespace and version when
// the document is none of the known kinds.
const DocumentLayout& LayoutOf(const xmlNode* root);
const DocumentLayout& LayoutOf(DocumentKind kind);

// "RSA-SHA256"
const char* DigestName(SealDigest digest);

}  // namespace cfdi33::seal

#endif
