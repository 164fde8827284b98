// The time zone of the place of issue (LugarExpedicion): the time-zone
// columns of its c_CodigoPostal row when the catalog has data; without the
// catalog, the zone of the postal code's state, except in the areas only the
// catalog can tell (PostalCodeTimeZone).
#ifndef CFDI33_TOOLS_VALIDATION_PLACEOFISSUEZONE_H
#define CFDI33_TOOLS_VALIDATION_PLACEOFISSUEZONE_H

#include "validation/catalogs/Catalogs.h"
#include "validation/values/Cfdi40LocalTime.h"
#include "validation/values/PostalCodeTimeZone.h"

#include <optional>
#include <string_view>

namespace cfdi33::validation {

class PlaceOfIssueZone {
public:
    enum class Basis {
        Catalog,            // the catalog's row; its columns may still be unreadable
        State,              // the zone of the postal code's state
        CatalogNeeded,      // no catalog data, and the postal code is in an exception area
        UnknownPostalCode,  // not in the catalog, or (without one) in no state
    };

    // `date` ("YYYY-MM-DD") picks the catalog row in force.
    static PlaceOfIssueZone Of(const Catalogs& catalogs, std::string_view postal_code,
                               std::string_view date);

    Basis ZoneBasis() const { return basis_; }
    // For CatalogNeeded: the area whose zone only the catalog tells.
    std::string_view Area() const { return derived_.area; }

    // Seconds east of UTC at `instant`; nothing when the zone is not known
    // (CatalogNeeded, UnknownPostalCode, or a row whose columns are unreadable).
    std::optional<long long> UtcOffsetAt(long long instant) const;
    // The instant of a wall-clock time read in this zone.
    std::optional<long long> InstantOf(const CivilTime& local) const;

private:
    Basis basis_ = Basis::UnknownPostalCode;
    const CatalogRow* row_ = nullptr;
    PostalCodeTimeZone derived_;
};

}  // namespace cfdi33::validation

#endif
