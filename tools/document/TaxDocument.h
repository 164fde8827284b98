// A CFDI, Retenciones or standalone fiscal stamp, parsed once, and every
// field the tools use read from that one tree by the schema's qualified
// paths: what seal, verify, the sandbox and the CLI see is what the
// authority's transform sees.
#ifndef CFDI33_TOOLS_DOCUMENT_TAXDOCUMENT_H
#define CFDI33_TOOLS_DOCUMENT_TAXDOCUMENT_H

#include "document/DocumentSchema.h"
#include "handles/LibXmlHandles.h"

#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::document {

class TaxDocument {
public:
    // Throws DocumentError (see ParseSafeXml), also for a root of no known
    // kind.
    static TaxDocument Parse(std::string_view text);

    const DocumentSchema& Schema() const { return *schema_; }
    DocumentKind Kind() const { return schema_->kind; }
    xmlDoc* Tree() const { return tree_.get(); }
    xmlNode* Root() const { return xmlDocGetRootElement(tree_.get()); }

    // An attribute of the root; empty when absent.
    std::string RootAttribute(const char* name) const;
    std::string Seal() const { return RootAttribute(schema_->seal); }
    bool HasSeal() const;
    std::string CertificateBase64() const;
    std::string CertificateNumber() const { return RootAttribute(schema_->certificate_number); }
    std::string Date() const { return RootAttribute(schema_->date); }

    // Emisor/@Rfc of a CFDI, Emisor/@RFCEmisor or @RfcE of Retenciones;
    // empty for a fiscal stamp or when missing.
    std::string IssuerRfc() const;
    // Receptor/@Rfc; in Retenciones Receptor/Nacional's RFC, or the
    // authority's generic foreign RFC when the receiver is not national.
    std::string ReceiverRfc() const;
    // @Total of a CFDI, Totales/@montoTotOperacion (@MontoTotOperacion).
    std::string Total() const;

    // The complements: every root-namespace Complemento under the root (CFDI
    // 3.3 allows several).
    std::vector<xmlNode*> Complements() const;
    // The TimbreFiscalDigital, in its namespace, in any of the complements;
    // for a standalone stamp its root. Null when unstamped. The first one:
    // a reader that trusts it asks StampLayoutProblem first.
    xmlNode* FiscalStamp() const;
    // Whether a TimbreFiscalDigital in the stamp's namespace is anywhere in
    // the document, complement or not.
    bool ContainsFiscalStamp() const;
    // Every TimbreFiscalDigital in the stamp's namespace, the root included,
    // in document order.
    std::vector<xmlNode*> FiscalStamps() const;
    // Why the document cannot be read as holding one stamp or none: more
    // than one TimbreFiscalDigital anywhere, or more Complemento elements
    // than its schema allows (a second one could carry a second stamp past
    // a reader of the first). Empty when neither.
    std::string StampLayoutProblem() const;

    // The tree, for a transform that may change it; read the fields first,
    // as the object holds no tree afterwards.
    handles::XmlDocPtr ReleaseTree() && { return std::move(tree_); }

private:
    TaxDocument(handles::XmlDocPtr tree, const DocumentSchema& schema)
        : tree_(std::move(tree)), schema_(&schema) {}
    xmlNode* Child(const char* local_name) const;

    handles::XmlDocPtr tree_;
    const DocumentSchema* schema_;
};

// The generic RFC the authority assigns to a foreign receiver.
inline constexpr const char* kForeignReceiverRfc = "XEXX010101000";

}  // namespace cfdi33::document

#endif
