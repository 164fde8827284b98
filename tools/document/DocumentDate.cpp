/*
 * Converts between document timestamps and time_t without consulting the process time zone.
 * Parsing takes the 19-character date and time, then hands the rest to OffsetSeconds. Formatting
 * applies the fixed central offset and prints the shifted value as if it were UTC.
 */
#include "document/DocumentDate.h"

#include <cstdio>

namespace cfdi33::document {
namespace {

// The zone the authority dates documents in when they name none (UTC-6).
constexpr long kCentralMexicoOffsetSeconds = -6L * 3600;

// "", "Z", "+HH:MM" or "-HH:MM" as seconds east of UTC; nothing otherwise.
std::optional<long> OffsetSeconds(const std::string& zone) {
    if (zone.empty()) return kCentralMexicoOffsetSeconds;
    if (zone == "Z") return 0L;
    int hours = 0;
    int minutes = 0;
    int consumed = 0;
    // The consumed count of 5 demands the full HH:MM width, so "-6:00" is refused; "-06:00" yields
    // -21600.
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') ||
        std::sscanf(zone.c_str() + 1, "%2d:%2d%n", &hours, &minutes, &consumed) != 2 ||
        consumed != 5 || hours > 14 || minutes > 59)
        return std::nullopt;
    const long seconds = hours * 3600L + minutes * 60L;
    return zone[0] == '-' ? -seconds : seconds;
}

}  // namespace

std::optional<std::time_t> ParseDocumentDate(const std::string& text) {
    std::tm parts{};
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    // Exactly 19 characters were consumed, so substr(19) cannot throw and holds just the zone.
    const auto offset = OffsetSeconds(text.substr(19));
    if (!offset) return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // Local time minus its offset is UTC: 10:20:30 without a zone becomes 16:20:30.
    return timegm(&parts) - *offset;
}

std::string FormatCentralMexicoTime(std::time_t time, const char* format) {
    const std::time_t local = time + kCentralMexicoOffsetSeconds;
    std::tm parts{};
    gmtime_r(&local, &parts);
    char text[64];
    // Zero means the text did not fit or was empty, and the buffer may then be unspecified.
    if (std::strftime(text, sizeof text, format, &parts) == 0) return {};
    return text;
}

}  // namespace cfdi33::document
