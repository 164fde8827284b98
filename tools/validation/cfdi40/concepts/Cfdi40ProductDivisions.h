// The divisions of c_ClaveProdServ, which the authority's filling guide
// publishes with the catalog's structure (division, group, class, product:
// two digits each), so that a key outside every division is refused without
// the catalog's rows.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40PRODUCTDIVISIONS_H
#define CFDI33_TOOLS_VALIDATION_CFDI40PRODUCTDIVISIONS_H

#include <string>

namespace cfdi33::validation {

// Whether an eight-digit key's first two digits are one of the divisions the
// guide lists, or the key is 01010101 ("No existe en el catálogo"), the one
// key outside them. Groups, classes and products are not judged: the guide
// lets a key stop at the class.
bool InPublishedProductDivision(const std::string& key);

// The divisions as the expected value of a finding.
const char* PublishedProductDivisionsText();

}  // namespace cfdi33::validation

#endif
