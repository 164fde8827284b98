#include "validation/values/MexicoTimeZones.h"

#include "validation/values/Cfdi40LocalTime.h"

namespace cfdi33::validation {
namespace {

constexpr long long kHour = 3600;
constexpr long long kDay = 24 * kHour;
// The last summer time of the country's own rules ended this year.
constexpr int kLastYearOfSummerTime = 2022;
// 2015-02-01T02:00:00 central time: Quintana Roo moves to UTC-5.
constexpr long long kSouthEastSince = 1422777600;
// 2022-10-30T02:00:00 summer time in Chihuahua (UTC-6): central time from then.
constexpr long long kChihuahuaCentralSince = 1667116800;

enum class SummerRule { Mexico, UnitedStates };

// 0 = Sunday.
int Weekday(long long days) { return static_cast<int>(((days % 7) + 11) % 7); }

long long DayNumber(int year, int month, int day) {
    return CivilSeconds(CivilTime{year, month, day, 0, 0, 0}) / kDay;
}

// The day number of the n-th Sunday of a month (n from 1), or of its last
// Sunday when n is 0.
long long SundayOf(int year, int month, int n) {
    const long long first = DayNumber(year, month, 1);
    const long long first_sunday = first + (7 - Weekday(first)) % 7;
    if (n > 0) return first_sunday + 7LL * (n - 1);
    const long long next_month =
        month == 12 ? DayNumber(year + 1, 1, 1) : DayNumber(year, month + 1, 1);
    long long sunday = first_sunday;
    while (sunday + 7 < next_month) sunday += 7;
    return sunday;
}

// Both rules change at 02:00 of the wall clock in force before the change.
long long WithSummerTime(long long instant, long long standard, SummerRule rule) {
    const int year = CivilFromSeconds(instant + standard).year;
    if (rule == SummerRule::Mexico && year > kLastYearOfSummerTime) return standard;
    const long long starts_day =
        rule == SummerRule::Mexico ? SundayOf(year, 4, 1) : SundayOf(year, 3, 2);
    const long long ends_day =
        rule == SummerRule::Mexico ? SundayOf(year, 10, 0) : SundayOf(year, 11, 1);
    const long long starts = starts_day * kDay + 2 * kHour - standard;
    const long long ends = ends_day * kDay + 2 * kHour - (standard + kHour);
    return instant >= starts && instant < ends ? standard + kHour : standard;
}

}  // namespace

long long UtcOffsetAt(MexicoTimeZone zone, long long instant) {
    switch (zone) {
        case MexicoTimeZone::Central:
            return WithSummerTime(instant, -6 * kHour, SummerRule::Mexico);
        case MexicoTimeZone::SouthEast:
            if (instant < kSouthEastSince) return UtcOffsetAt(MexicoTimeZone::Central, instant);
            return -5 * kHour;
        case MexicoTimeZone::Pacific:
            return WithSummerTime(instant, -7 * kHour, SummerRule::Mexico);
        case MexicoTimeZone::PacificWithoutSummerTime: return -7 * kHour;
        case MexicoTimeZone::PacificBorder:
            return WithSummerTime(instant, -8 * kHour, SummerRule::UnitedStates);
        case MexicoTimeZone::Chihuahua:
            if (instant < kChihuahuaCentralSince)
                return WithSummerTime(instant, -7 * kHour, SummerRule::Mexico);
            return -6 * kHour;
    }
    return -6 * kHour;
}

}  // namespace cfdi33::validation
