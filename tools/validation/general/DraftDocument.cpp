/*
 * Recognises a document that has not been sealed and makes a copy of it that can pass for sealed
 * before the schema. The draft's own tree is left untouched, and the returned handle owns the
 * copy.
 */
#include "validation/general/DraftDocument.h"

#include <libxml/tree.h>

#include <new>

namespace cfdi33::validation {
namespace {

constexpr const char* kPlaceholderCertificateNumber = "00000000000000000000";

const xmlChar* Name(const char* name) { return reinterpret_cast<const xmlChar*>(name); }

}  // namespace

bool IsDraft(const document::TaxDocument& document) {
    const document::DocumentSchema& schema = document.Schema();
    if (document::IsFiscalStamp(schema.kind)) return false;
    // One filled attribute of the three is enough to make the document no draft.
    for (const char* attribute : {schema.seal, schema.certificate_number, schema.certificate})
        if (!document.RootAttribute(attribute).empty()) return false;
    return true;
}

handles::XmlDocPtr SealedShapeOf(const document::TaxDocument& draft) {
    handles::XmlDocPtr copy(xmlCopyDoc(draft.Tree(), 1));
    if (!copy) throw std::bad_alloc();
    xmlNode* root = xmlDocGetRootElement(copy.get());
    const document::DocumentSchema& schema = draft.Schema();
    // xmlSetProp replaces an attribute that is present and adds one that is absent, so both forms
    // of a draft end up alike.
    xmlSetProp(root, Name(schema.seal), Name(""));
    xmlSetProp(root, Name(schema.certificate), Name(""));
    xmlSetProp(root, Name(schema.certificate_number), Name(kPlaceholderCertificateNumber));
    return copy;
}

}  // namespace cfdi33::validation
