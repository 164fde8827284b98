// The time zone of a postal code without c_CodigoPostal: its state's, except
// in the areas listed here, whose zone is not their state's and which only
// the catalog's rows can tell apart from their neighbours.
#ifndef CFDI33_TOOLS_VALIDATION_POSTALCODETIMEZONE_H
#define CFDI33_TOOLS_VALIDATION_POSTALCODETIMEZONE_H

#include "validation/values/MexicoTimeZones.h"

#include <string_view>

namespace cfdi33::validation {

struct PostalCodeTimeZone {
    enum class Basis {
        State,           // `zone` is the state's
        CatalogDecides,  // in `area`, where the catalog alone tells the zone
        NoState,         // not five digits, or its first two digits name no state
    };
    Basis basis = Basis::NoState;
    MexicoTimeZone zone = MexicoTimeZone::Central;
    std::string_view state;  // the c_Estado key, empty for NoState
    std::string_view area;   // for CatalogDecides
};

PostalCodeTimeZone TimeZoneOfPostalCode(std::string_view postal_code);

}  // namespace cfdi33::validation

#endif
