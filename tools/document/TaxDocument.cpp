/*
 * Answers questions about one parsed document by combining its tree with the schema row chosen in
 * Parse. Accessors look up names in that row, so the same call works for each kind, and names left
 * empty there lead to empty results. Returned nodes belong to the tree and must not be used after
 * it is freed.
 */
#include "document/TaxDocument.h"

#include "document/SafeXmlParser.h"
#include "document/XmlTreeReading.h"

namespace cfdi33::document {

TaxDocument TaxDocument::Parse(std::string_view text) {
    handles::XmlDocPtr tree = ParseSafeXml(text);
    // The schema is looked up before the tree is moved away; it refers to the static table, so the
    // move does not affect it.
    const DocumentSchema& schema = SchemaOf(xmlDocGetRootElement(tree.get()));
    return TaxDocument(std::move(tree), schema);
}

std::string TaxDocument::RootAttribute(const char* name) const { return AttributeOf(Root(), name); }

// Tells a missing seal attribute from an empty one, which Seal() returns alike as an empty string.
bool TaxDocument::HasSeal() const { return HasAttribute(Root(), schema_->seal); }

std::string TaxDocument::CertificateBase64() const {
    return *schema_->certificate == '\0' ? std::string() : RootAttribute(schema_->certificate);
}

xmlNode* TaxDocument::Child(const char* local_name) const {
    if (*local_name == '\0') return nullptr;
    return ChildElement(Root(), schema_->ns, local_name);
}

std::string TaxDocument::IssuerRfc() const {
    return AttributeOf(Child(schema_->issuer), schema_->issuer_rfc);
}

// A missing Receptor gives an empty string, whereas a Retenciones Receptor without a Nacional
// child gives the generic foreign RFC.
std::string TaxDocument::ReceiverRfc() const {
    const xmlNode* receiver = Child(schema_->receiver);
    if (*schema_->national_receiver == '\0') return AttributeOf(receiver, schema_->receiver_rfc);
    if (receiver == nullptr) return {};
    const xmlNode* national = ChildElement(receiver, schema_->ns, schema_->national_receiver);
    return national != nullptr ? AttributeOf(national, schema_->receiver_rfc)
                               : std::string(kForeignReceiverRfc);
}

std::string TaxDocument::Total() const {
    if (*schema_->totals == '\0') return RootAttribute(schema_->total);
    return AttributeOf(Child(schema_->totals), schema_->total);
}

std::vector<xmlNode*> TaxDocument::Complements() const {
    if (IsFiscalStamp(schema_->kind)) return {};
    return ChildElements(Root(), schema_->ns, "Complemento");
}

xmlNode* TaxDocument::FiscalStamp() const {
    // A standalone stamp has no complements to search; it is the stamp.
    if (IsFiscalStamp(schema_->kind)) return Root();
    for (xmlNode* complement : Complements())
        if (xmlNode* stamp = ChildElement(complement, kFiscalStampNamespace, "TimbreFiscalDigital"))
            return stamp;
    return nullptr;
}

bool TaxDocument::ContainsFiscalStamp() const {
    return !DescendantElements(Root(), kFiscalStampNamespace, "TimbreFiscalDigital").empty();
}

std::vector<xmlNode*> TaxDocument::FiscalStamps() const {
    return DescendantElements(Root(), kFiscalStampNamespace, "TimbreFiscalDigital");
}

// Stamps are counted anywhere in the tree, so one outside a Complemento counts too, and a
// standalone stamp counts as one.
std::string TaxDocument::StampLayoutProblem() const {
    const size_t stamps = FiscalStamps().size();
    if (stamps > 1)
        return "the document holds " + std::to_string(stamps) +
               " TimbreFiscalDigital elements; a document carries one fiscal stamp or none";
    const size_t allowed = schema_->max_complements;
    const size_t complements = Complements().size();
    // Zero means no limit here: two Complemento elements pass in CFDI 3.3 but are reported in CFDI
    // 4.0, where the limit is 1.
    if (allowed != 0 && complements > allowed)
        return "the document holds " + std::to_string(complements) + " Complemento elements; " +
               schema_->name + " allows " + std::to_string(allowed);
    return {};
}

}  // namespace cfdi33::document
