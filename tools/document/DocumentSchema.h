// The documents the tools know, told apart by the root element's namespace,
// local name and version, and where each keeps the fields the tools read.
#ifndef CFDI33_TOOLS_DOCUMENT_DOCUMENTSCHEMA_H
#define CFDI33_TOOLS_DOCUMENT_DOCUMENTSCHEMA_H

#include <libxml/tree.h>

#include <cstddef>

namespace cfdi33::document {

enum class DocumentKind {
    Cfdi33,
    Cfdi40,
    Retenciones10,
    Retenciones20,
    FiscalStamp10,
    FiscalStamp11
};
inline constexpr size_t kDocumentKindCount = 6;

inline constexpr const char* kFiscalStampNamespace = "http://www.sat.gob.mx/TimbreFiscalDigital";

struct DocumentSchema {
    DocumentKind kind;
    const char* name;  // "CFDI 4.0"
    const char* ns;
    const char* root;
    const char* version_attribute;  // "version" in TimbreFiscalDigital 1.0
    const char* version;
    const char* seal;
    const char* certificate;  // empty for a fiscal stamp: the service's is not in it
    const char* certificate_number;
    const char* date;  // FechaExp of Retenciones carries a UTC offset
    // Under the root, in its namespace; empty for a fiscal stamp.
    const char* issuer;
    const char* issuer_rfc;
    const char* receiver;
    const char* receiver_rfc;       // on Receptor, or on Receptor/Nacional in Retenciones
    const char* national_receiver;  // "Nacional" in Retenciones, else empty
    const char* totals;             // "Totales" in Retenciones: the total is on it
    const char* total;
    // How many Complemento elements the root may hold: one, except in CFDI
    // 3.3, whose schema takes any number (0 stands for that); none in a
    // fiscal stamp.
    size_t max_complements;
};

bool IsFiscalStamp(DocumentKind kind);
bool IsWithholdings(DocumentKind kind);

// Null when the element is the root of none of the known kinds.
const DocumentSchema* FindSchema(const xmlNode* root);
// Throws DocumentError naming the root, namespace and version.
const DocumentSchema& SchemaOf(const xmlNode* root);
const DocumentSchema& SchemaOf(DocumentKind kind);

}  // namespace cfdi33::document

#endif
