/*
 * Copies a stamp element's attributes into plain strings, using the schema found from the element
 * itself to choose the spelling; an absent attribute becomes an empty string.
 */
#include "document/FiscalStampFields.h"

#include "document/XmlTreeReading.h"

namespace cfdi33::document {

FiscalStampFields ReadFiscalStamp(const xmlNode* stamp) {
    const DocumentSchema& schema = SchemaOf(stamp);
    // DocumentSchema has no entry for the selloCFD attribute, so its spelling is chosen here.
    const bool lower = schema.kind == DocumentKind::FiscalStamp10;
    FiscalStampFields fields;
    fields.kind = schema.kind;
    fields.version = AttributeOf(stamp, schema.version_attribute);
    fields.uuid = AttributeOf(stamp, "UUID");
    fields.stamped_at = AttributeOf(stamp, "FechaTimbrado");
    fields.sello_cfd = AttributeOf(stamp, lower ? "selloCFD" : "SelloCFD");
    fields.sello_sat = AttributeOf(stamp, schema.seal);
    fields.certificate_number_sat = AttributeOf(stamp, schema.certificate_number);
    return fields;
}

}  // namespace cfdi33::document
