/*
 * Maps postal codes to time zones and computes a zone's offset at an instant. Parse keeps the
 * ranges in file order, Lookup copies out a match, and OffsetAt works from that copy.
 */
#include "sandbox/data/PostalCodeZones.h"

#include "sandbox/data/CsvLines.h"
#include "sandbox/store/Clock.h"

#include <cctype>
#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

// Day (since 1970-01-01) of the n-th Sunday of a month.
long NthSunday(int year, int month, int n) {
    long first = DaysFromCivil(year, month, 1);
    long weekday = (first + 4) % 7;  // 1970-01-01 was a Thursday; 0 is Sunday
    // 1 March 2024 was a Friday, weekday 5, so the first Sunday is 2 days later, the 3rd, and the
    // second is the 10th. The outer % 7 keeps a month that begins on a Sunday at 0 rather than 7.
    long first_sunday = first + (7 - weekday) % 7;
    return first_sunday + 7L * (n - 1);
}

}  // namespace

PostalCodeZones PostalCodeZones::Parse(const std::string& text) {
    PostalCodeZones zones;
    for (const auto& fields : ReadCsvLines(text, 5, "postal-code-zones")) {
        if (fields[4] != "none" && fields[4] != "us")
            throw std::runtime_error("postal-code-zones: daylight saving must be none or us");
        zones.zones_.push_back({std::stoi(fields[0]), std::stoi(fields[1]), fields[2],
                                std::stoi(fields[3]), fields[4] == "us"});
    }
    return zones;
}

std::optional<PostalZone> PostalCodeZones::Lookup(const std::string& postal_code) const {
    if (postal_code.size() != 5) return std::nullopt;
    for (char c : postal_code)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int code = std::stoi(postal_code);
    // Where ranges overlap, the first in the file wins.
    for (const auto& zone : zones_)
        if (code >= zone.first && code <= zone.last) return zone;
    return std::nullopt;
}

int OffsetAt(const PostalZone& zone, std::time_t utc) {
    if (!zone.us_daylight_saving) return zone.offset_minutes;
    std::tm parts{};
    gmtime_r(&utc, &parts);
    const int year = parts.tm_year + 1900;
    // From 02:00 standard time on the second Sunday of March to 02:00
    // daylight time on the first Sunday of November.
    constexpr std::time_t kDay = 86400;
    constexpr std::time_t kTwoHours = std::time_t{2} * 3600;
    const std::time_t offset = std::time_t{zone.offset_minutes} * 60;
    // Subtracting the offset turns local time into UTC. At -480 minutes, daylight time starts at
    // 10:00 UTC and ends at 09:00 UTC, because the end is given in daylight time.
    const std::time_t start = NthSunday(year, 3, 2) * kDay + kTwoHours - offset;
    const std::time_t end = NthSunday(year, 11, 1) * kDay + kTwoHours - (offset + 3600);
    return utc >= start && utc < end ? zone.offset_minutes + 60 : zone.offset_minutes;
}

}  // namespace cfdi33::sandbox
