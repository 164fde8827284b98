#include "validation/values/PostalCodeTimeZone.h"

#include "validation/catalogs/PostalCodeStates.h"

#include <array>

namespace cfdi33::validation {
namespace {

struct StateZone {
    std::string_view state;
    MexicoTimeZone zone;
};

// Every other state is on central time.
constexpr std::array<StateZone, 7> kStateZones{{
    {"ROO", MexicoTimeZone::SouthEast},
    {"BCN", MexicoTimeZone::PacificBorder},
    {"BCS", MexicoTimeZone::Pacific},
    {"SIN", MexicoTimeZone::Pacific},
    {"NAY", MexicoTimeZone::Pacific},
    {"SON", MexicoTimeZone::PacificWithoutSummerTime},
    {"CHH", MexicoTimeZone::Chihuahua},
}};

// Postal-code ranges (inclusive) holding a place whose zone is not its
// state's. The blocks are taken whole where the municipalities' codes are
// not known to the digit: a place inside one is judged in every zone, never
// refused for a zone it may not have.
struct ZoneException {
    std::string_view first;
    std::string_view last;
    std::string_view area;
};

constexpr std::array<ZoneException, 7> kExceptions{{
    {"26000", "26999",
     "the border municipalities of Coahuila (Piedras Negras, Acu\xc3\xb1"
     "a and their "
     "neighbours), on the United States' summer time"},
    {"27500", "27699",
     "the north-west of Coahuila, Ocampo on the border, on the United States' "
     "summer time"},
    {"31700", "32999",
     "the border municipalities of Chihuahua (Ju\xc3\xa1rez, Ascensi\xc3\xb3n, Janos, Ojinaga and "
     "their neighbours), on the United States' summer time, west in UTC-7, east in UTC-6"},
    {"63700", "63799",
     "Bah\xc3\xad"
     "a de Banderas, Nayarit, on central time"},
    {"65000", "65999",
     "the north of Nuevo Le\xc3\xb3n, An\xc3\xa1huac on the border, on the United States' "
     "summer time"},
    {"87300", "87699",
     "Matamoros and Valle Hermoso, Tamaulipas, on the United States' summer time"},
    {"88000", "88999",
     "the border municipalities of Tamaulipas (Nuevo Laredo, Reynosa, R\xc3\xad"
     "o Bravo and "
     "their neighbours), on the United States' summer time"},
}};

}  // namespace

PostalCodeTimeZone TimeZoneOfPostalCode(std::string_view postal_code) {
    const auto state = StateOfPostalCode(postal_code);
    if (!state) return {};
    PostalCodeTimeZone zone;
    zone.state = *state;
    for (const ZoneException& exception : kExceptions) {
        // Five digits each: text order is numeric order.
        if (postal_code >= exception.first && postal_code <= exception.last) {
            zone.basis = PostalCodeTimeZone::Basis::CatalogDecides;
            zone.area = exception.area;
            return zone;
        }
    }
    zone.basis = PostalCodeTimeZone::Basis::State;
    for (const StateZone& state_zone : kStateZones) {
        if (state_zone.state == *state) zone.zone = state_zone.zone;
    }
    return zone;
}

}  // namespace cfdi33::validation
