/*
 * Converts between Unix seconds and calendar text, always through UTC, so the time zone of the
 * process plays no part.
 */
#include "sandbox/store/Clock.h"

#include <cstdio>

namespace cfdi33::sandbox {

std::time_t Clock::Now() const { return fixed_ ? *fixed_ : std::time(nullptr); }

std::string FormatLocalTime(std::time_t utc, int offset_minutes) {
    // With an offset of -360, 18:00 UTC is shifted to 12:00 and then formatted as if it were UTC.
    std::time_t shifted = utc + static_cast<std::time_t>(offset_minutes) * 60;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

long DaysFromCivil(int year, int month, int day) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // at the year's end. For 1970-01-01 that gives era 4, yoe 369, doy 306 and doe 135080; 584388
    // + 135080 - 719468 is 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::optional<std::time_t> ParseUtcTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour,
                             &minute, &second, &tail);
    // Six fields mean that nothing follows the seconds; a seventh is the character after them.
    if (fields < 6 || (fields == 7 && tail != 'Z')) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const std::time_t seconds_of_day = std::time_t{hour} * 3600 + std::time_t{minute} * 60 + second;
    return static_cast<std::time_t>(DaysFromCivil(year, month, day)) * 86400 + seconds_of_day;
}

}  // namespace cfdi33::sandbox
