/*
 * Holds one static table row per document kind and finds rows by root element or by kind.
 * FindSchema reports an unknown root as null, while SchemaOf for a root builds on it and turns
 * that null into a DocumentError. Callers receive pointers or references into the table, which
 * stay valid for the whole run and are independent of any XML tree.
 */
#include "document/DocumentSchema.h"

#include "document/DocumentError.h"
#include "document/XmlTreeReading.h"

#include <cstring>
#include <string>

namespace cfdi33::document {
namespace {

// Values are positional and must follow the field order of DocumentSchema; a swapped pair of
// strings would still compile. An empty string marks a field the kind does not have, and readers
// test for it before looking anything up.
constexpr DocumentSchema kSchemas[] = {
    {DocumentKind::Cfdi33, "CFDI 3.3", "http://www.sat.gob.mx/cfd/3", "Comprobante", "Version",
     "3.3", "Sello", "Certificado", "NoCertificado", "Fecha", "Emisor", "Rfc", "Receptor", "Rfc",
     "", "", "Total", 0},
    {DocumentKind::Cfdi40, "CFDI 4.0", "http://www.sat.gob.mx/cfd/4", "Comprobante", "Version",
     "4.0", "Sello", "Certificado", "NoCertificado", "Fecha", "Emisor", "Rfc", "Receptor", "Rfc",
     "", "", "Total", 1},
    {DocumentKind::Retenciones10, "Retenciones 1.0",
     "http://www.sat.gob.mx/esquemas/retencionpago/1", "Retenciones", "Version", "1.0", "Sello",
     "Cert", "NumCert", "FechaExp", "Emisor", "RFCEmisor", "Receptor", "RFCRecep", "Nacional",
     "Totales", "montoTotOperacion", 1},
    {DocumentKind::Retenciones20, "Retenciones 2.0",
     "http://www.sat.gob.mx/esquemas/retencionpago/2", "Retenciones", "Version", "2.0", "Sello",
     "Certificado", "NoCertificado", "FechaExp", "Emisor", "RfcE", "Receptor", "RfcR", "Nacional",
     "Totales", "MontoTotOperacion", 1},
    {DocumentKind::FiscalStamp10, "TimbreFiscalDigital 1.0", kFiscalStampNamespace,
     "TimbreFiscalDigital", "version", "1.0", "selloSAT", "", "noCertificadoSAT", "FechaTimbrado",
     "", "", "", "", "", "", "", 0},
    {DocumentKind::FiscalStamp11, "TimbreFiscalDigital 1.1", kFiscalStampNamespace,
     "TimbreFiscalDigital", "Version", "1.1", "SelloSAT", "", "NoCertificadoSAT", "FechaTimbrado",
     "", "", "", "", "", "", "", 0},
};

}  // namespace

bool IsFiscalStamp(DocumentKind kind) {
    return kind == DocumentKind::FiscalStamp10 || kind == DocumentKind::FiscalStamp11;
}

bool IsWithholdings(DocumentKind kind) {
    return kind == DocumentKind::Retenciones10 || kind == DocumentKind::Retenciones20;
}

const DocumentSchema* FindSchema(const xmlNode* root) {
    // The version is read through each row's own attribute name, which separates the two stamp
    // rows that share namespace and root: version="1.0" matches the first, Version="1.1" the
    // second. The comparison is exact text, so "4" is not "4.0". A null root matches no row.
    for (const auto& schema : kSchemas)
        if (IsElement(root, schema.ns, schema.root) &&
            AttributeOf(root, schema.version_attribute) == schema.version)
            return &schema;
    return nullptr;
}

const DocumentSchema& SchemaOf(const xmlNode* root) {
    if (const DocumentSchema* schema = FindSchema(root)) return *schema;
    const char* name = root != nullptr ? reinterpret_cast<const char*>(root->name) : "";
    // No row matched, so the spelling of the version attribute is unknown; both are tried to make
    // the message useful.
    std::string version = AttributeOf(root, "Version");
    if (version.empty()) version = AttributeOf(root, "version");
    throw DocumentError(std::string("not a document of a known kind: root ") + name +
                            " in namespace \"" + NamespaceOf(root) + "\", Version \"" + version +
                            "\" (known: CFDI 3.3 and 4.0, Retenciones 1.0 and 2.0, "
                            "TimbreFiscalDigital 1.0 and 1.1)",
                        DocumentError::Reason::UnknownKind);
}

const DocumentSchema& SchemaOf(DocumentKind kind) {
    for (const auto& schema : kSchemas)
        if (schema.kind == kind) return schema;
    // Each enumerator has a row, so this is reached only by a value outside the enumeration.
    return kSchemas[0];
}

}  // namespace cfdi33::document
