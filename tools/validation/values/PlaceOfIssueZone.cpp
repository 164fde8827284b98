/*
 * Settles once, in Of, where a place's time zone comes from, then answers offset and instant
 * queries from that choice. The basis selects the source: the catalog row or the zone derived from
 * the state.
 */
#include "validation/values/PlaceOfIssueZone.h"

namespace cfdi33::validation {
namespace {

constexpr const char* kPostalCodes = "cfdi_40_codigos_postales";
constexpr long long kCentralOffset = -6LL * 3600;

}  // namespace

PlaceOfIssueZone PlaceOfIssueZone::Of(const Catalogs& catalogs, std::string_view postal_code,
                                      std::string_view date) {
    PlaceOfIssueZone zone;
    if (catalogs.HasData(kPostalCodes)) {
        zone.row_ = catalogs.Find(kPostalCodes, postal_code, date);
        // A code missing from a filled catalog stays unknown; the state is not tried. The row is
        // only pointed to, so it must outlive this object.
        zone.basis_ = zone.row_ != nullptr ? Basis::Catalog : Basis::UnknownPostalCode;
        return zone;
    }
    zone.derived_ = TimeZoneOfPostalCode(postal_code);
    switch (zone.derived_.basis) {
        case PostalCodeTimeZone::Basis::State: zone.basis_ = Basis::State; break;
        case PostalCodeTimeZone::Basis::CatalogDecides: zone.basis_ = Basis::CatalogNeeded; break;
        case PostalCodeTimeZone::Basis::NoState: zone.basis_ = Basis::UnknownPostalCode; break;
    }
    return zone;
}

std::optional<long long> PlaceOfIssueZone::UtcOffsetAt(long long instant) const {
    switch (basis_) {
        case Basis::Catalog:
            // Of sets Catalog only with a row found, so the pointer is not null here.
            return validation::UtcOffsetAt(*row_, static_cast<std::time_t>(instant));
        case Basis::State: return validation::UtcOffsetAt(derived_.zone, instant);
        case Basis::CatalogNeeded:
        case Basis::UnknownPostalCode: break;
    }
    return std::nullopt;
}

std::optional<long long> PlaceOfIssueZone::InstantOf(const CivilTime& local) const {
    const long long wall = CivilSeconds(local);
    // The offset where the wall clock shows `local`: guessed from central
    // time, then taken again at the instant that guess gives.
    const auto guess = UtcOffsetAt(wall - kCentralOffset);
    if (!guess) return std::nullopt;
    // The second lookup matters near a change. In PacificBorder, 03:00 on 2024-03-10 is first
    // tried at 09:00 UTC, giving -8, then at 11:00 UTC, giving -7: the result is 10:00 UTC.
    const auto offset = UtcOffsetAt(wall - *guess);
    if (!offset) return std::nullopt;
    return wall - *offset;
}

}  // namespace cfdi33::validation
