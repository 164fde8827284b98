/*
 * Maps a document kind, or the root element that reveals it, to a fixed table row holding its
 * stylesheet path, digest and code prefix. The returned references point into static storage, so
 * they stay valid for the whole program.
 */
#include "seal/xml/DocumentLayout.h"

#include "document/DocumentError.h"
#include "seal/shared/SealError.h"

namespace cfdi33::seal {
namespace {

// Rows are found by their kind, not by position, so a new kind needs its own row; a kind without
// one gets the first row.
constexpr DocumentLayout kLayouts[] = {
    {DocumentKind::Cfdi33,
     "www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt",
     SealDigest::Sha256, "CFDI33"},
    {DocumentKind::Cfdi40,
     "www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt",
     SealDigest::Sha256, "CFDI40"},
    {DocumentKind::Retenciones10, "www.sat.gob.mx/esquemas/retencionpago/1/retenciones.xslt",
     SealDigest::Sha1, "Reten10"},
    {DocumentKind::Retenciones20, "www.sat.gob.mx/esquemas/retencionpago/2/retenciones.xslt",
     SealDigest::Sha256, "Reten20"},
    {DocumentKind::FiscalStamp10,
     "www.sat.gob.mx/sitio_internet/timbrefiscaldigital/cadenaoriginal_TFD_1_0.xslt",
     SealDigest::Sha1, "TFD10"},
    {DocumentKind::FiscalStamp11,
     "www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt",
     SealDigest::Sha256, "TFD11"},
};

}  // namespace

const DocumentLayout& LayoutOf(const xmlNode* root) {
    try {
        // SchemaOf recognises the document; its DocumentError is rethrown as SealError so that
        // callers of this module handle a single error type.
        return LayoutOf(document::SchemaOf(root).kind);
    } catch (const document::DocumentError& error) {
        throw SealError(SealError::Kind::Document, error.what());
    }
}

const DocumentLayout& LayoutOf(DocumentKind kind) {
    for (const auto& layout : kLayouts)
        if (layout.kind == kind) return layout;
    return kLayouts[0];
}

const char* DigestName(SealDigest digest) {
    return digest == SealDigest::Sha1 ? "RSA-SHA1" : "RSA-SHA256";
}

}  // namespace cfdi33::seal
