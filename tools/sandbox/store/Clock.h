// The sandbox's notion of "now": the system clock, or a fixed instant given on
// the command line so that scripted runs and tests see stable dates.
#ifndef CFDI33_TOOLS_SANDBOX_CLOCK_H
#define CFDI33_TOOLS_SANDBOX_CLOCK_H

#include <ctime>
#include <optional>
#include <string>

namespace cfdi33::sandbox {

class Clock {
public:
    Clock() = default;
    explicit Clock(std::time_t fixed) : fixed_(fixed) {}

    std::time_t Now() const;

private:
    std::optional<std::time_t> fixed_;
};

// "YYYY-MM-DDTHH:MM:SS" of the instant shifted by the offset (minutes east of UTC).
std::string FormatLocalTime(std::time_t utc, int offset_minutes);

// Reads "YYYY-MM-DDTHH:MM:SSZ" (UTC) or "YYYY-MM-DDTHH:MM:SS" taken as UTC.
std::optional<std::time_t> ParseUtcTime(const std::string& text);

// Civil date to days since 1970-01-01 (proleptic Gregorian).
long DaysFromCivil(int year, int month, int day);

// Offset of central Mexico time, which the stamps and acknowledgements carry.
constexpr int kCentralMexicoOffsetMinutes = -6 * 60;

}  // namespace cfdi33::sandbox

#endif
