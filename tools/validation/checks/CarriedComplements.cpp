/*
 * Searches the direct children of each Complemento for an element whose namespace is exactly the
 * given one, and stops at the first match.
 */
#include "validation/checks/CarriedComplements.h"

#include "document/XmlTreeReading.h"

namespace cfdi33::validation {

bool CarriesComplement(const document::TaxDocument& document, std::string_view ns) {
    for (const xmlNode* complement : document.Complements())
        for (const xmlNode* child = complement->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE && document::NamespaceOf(child) == ns) return true;
    return false;
}

}  // namespace cfdi33::validation
