// Local time at a place of issue, as c_CodigoPostal describes its time zone:
// a standard offset, and for the border zones a summer offset with the
// month, Sunday and hour it starts and ends ("Marzo", "Segundo domingo",
// "02:00").
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40LOCALTIME_H
#define CFDI33_TOOLS_VALIDATION_CFDI40LOCALTIME_H

#include "validation/catalogs/Catalogs.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::validation {

// A wall-clock time with no zone, as Comprobante@Fecha writes it.
struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Fecha by its pattern, (20[1-9][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T
// (([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]); nothing when it does not match.
std::optional<CivilTime> ParseFecha(std::string_view text);

// Seconds since 1970-01-01T00:00:00 of the wall-clock time read as UTC.
long long CivilSeconds(const CivilTime& time);
CivilTime CivilFromSeconds(long long seconds);
// "2024-01-10T12:05:00"
std::string FormatCivil(const CivilTime& time);

// The place's offset from UTC in seconds at the instant `now`; nothing when
// the row's time-zone columns are empty or unreadable.
std::optional<long long> UtcOffsetAt(const CatalogRow& postal_code, std::time_t now);

}  // namespace cfdi33::validation

#endif
