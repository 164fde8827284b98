/*
 * Recognises a document from its root element and supplies the names and paths that belong to its
 * kind. Both LayoutOf overloads search the same constant table, one by what the root says and one
 * by a kind already known. The references they return point into that table and stay valid for the
 * whole run.
 */
#include "DocumentKind.h"

#include "SealError.h"
#include "XmlDocument.h"

#include <cstring>

namespace cfdi33::seal {
namespace {

// The rows are filled by position, in the member order of DocumentLayout. Nearly all members are
// plain strings, so two swapped values would still compile.
constexpr DocumentLayout kLayouts[] = {
    {DocumentKind::Cfdi33, "CFDI 3.3", "http://www.sat.gob.mx/cfd/3", "Comprobante", "3.3",
     "www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt", "Sello",
     "Certificado", "NoCertificado", "Emisor", "Rfc", "Fecha", "CFDI33"},
    {DocumentKind::Cfdi40, "CFDI 4.0", "http://www.sat.gob.mx/cfd/4", "Comprobante", "4.0",
     "www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt", "Sello",
     "Certificado", "NoCertificado", "Emisor", "Rfc", "Fecha", "CFDI40"},
    {DocumentKind::Retenciones10, "Retenciones 1.0",
     "http://www.sat.gob.mx/esquemas/retencionpago/1", "Retenciones", "1.0",
     "www.sat.gob.mx/esquemas/retencionpago/1/retenciones.xslt", "Sello", "Cert", "NumCert",
     "Emisor", "RFCEmisor", "FechaExp", "Reten10"},
    {DocumentKind::Retenciones20, "Retenciones 2.0",
     "http://www.sat.gob.mx/esquemas/retencionpago/2", "Retenciones", "2.0",
     "www.sat.gob.mx/esquemas/retencionpago/2/retenciones.xslt", "Sello", "Certificado",
     "NoCertificado", "Emisor", "RfcE", "FechaExp", "Reten20"},
    {DocumentKind::FiscalStamp11, "TimbreFiscalDigital 1.1",
     "http://www.sat.gob.mx/TimbreFiscalDigital", "TimbreFiscalDigital", "1.1",
     "www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt",
     "SelloSAT", "", "NoCertificadoSAT", "", "", "FechaTimbrado", "TFD11"},
};

}  // namespace

const DocumentLayout& LayoutOf(const xmlNode* root) {
    const std::string ns = NamespaceOf(root);
    // A null root gets an empty name, because neither strcmp nor the message below may be given a
    // null pointer.
    const char* name = root != nullptr ? reinterpret_cast<const char*>(root->name) : "";
    const std::string version = AttributeOf(root, "Version");
    // All three must match: both CFDI versions have the root "Comprobante". The version is
    // compared as text, so "4" is not "4.0".
    for (const auto& layout : kLayouts)
        if (ns == layout.ns && std::strcmp(name, layout.root) == 0 && version == layout.version)
            return layout;
    throw SealError(SealError::Kind::Document,
                    std::string("not a document with a known cadena original: root ") + name +
                        " in namespace \"" + ns + "\", Version \"" + version +
                        "\" (known: CFDI 3.3 and 4.0, Retenciones 1.0 and 2.0, "
                        "TimbreFiscalDigital 1.1)");
}

const DocumentLayout& LayoutOf(DocumentKind kind) {
    for (const auto& layout : kLayouts)
        if (layout.kind == kind) return layout;
    // Each enumerator has a row, so the loop finds it; a new kind needs its own row or it would
    // get the CFDI 3.3 layout.
    return kLayouts[0];
}

}  // namespace cfdi33::seal
