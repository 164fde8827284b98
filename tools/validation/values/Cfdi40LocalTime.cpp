/*
 * Turns wall-clock times into seconds since 1970 and back, and finds the UTC offset that a postal
 * code's catalog row gives for an instant. The date work rests on one day count: DaysFromCivil
 * makes it, CivilFromSeconds undoes it, and Weekday reads Sundays from it. UtcOffsetAt reads the
 * row's texts through the small parsers, has ChangeInstant place both clock changes in UTC, and
 * then compares the instant with them. A parser that cannot read its text returns nothing, and the
 * callers pass that on instead of assuming a value.
 */
#include "validation/values/Cfdi40LocalTime.h"

#include <array>
#include <cstdio>

namespace cfdi33::validation {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks neither bounds nor characters: callers must have tested that the range lies inside the
// text and holds only digits.
int Digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long year_of_era = year - era * 400;
    // March is month 0 here. 2024-03-10 gives day_of_year 9 and day_of_era 8775 in era 5, so the
    // result is 730485 + 8775 - 719468 = 19792.
    const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// 0 = Sunday.
int Weekday(long long days) { return static_cast<int>(((days % 7) + 11) % 7); }

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Only ASCII letters change; the bytes of an accented letter stay as they are, which is why
    // both cases of the accented word are replaced below.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // The catalog writes "Último" with an accent in some editions.
    const std::string accented = "\xc3\x9altimo";  // "Último"
    if (lower.rfind(accented, 0) == 0) lower.replace(0, accented.size(), "ultimo");
    const std::string accented_lower = "\xc3\xbaltimo";  // "último"
    if (lower.rfind(accented_lower, 0) == 0) lower.replace(0, accented_lower.size(), "ultimo");
    return lower;
}

std::optional<int> MonthNumber(std::string_view text) {
    static constexpr std::array<const char*, 12> kMonths{
        "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
        "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    const std::string lower = Lower(text);
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (lower == kMonths[i]) return static_cast<int>(i) + 1;
    }
    // A month may also be written as one or two digits. The length test keeps std::stoi from
    // throwing; "0" and "13" still give nothing.
    if (!lower.empty() && lower.size() <= 2 && IsDigit(lower[0]) &&
        (lower.size() == 1 || IsDigit(lower[1]))) {
        const int month = std::stoi(lower);
        if (month >= 1 && month <= 12) return month;
    }
    return std::nullopt;
}

// "Primer domingo", "Segundo domingo", ..., "Último domingo" of the month.
std::optional<int> SundayOfMonth(int year, int month, std::string_view text) {
    const std::string lower = Lower(text);
    static constexpr std::array<const char*, 4> kOrdinals{"primer", "segundo", "tercer", "cuarto"};
    const long long first = DaysFromCivil(year, month, 1);
    // The outer % 7 keeps day 1 when the month itself starts on a Sunday. March 2024 starts on a
    // Friday (5), so its first Sunday is 1 + 2 = 3.
    const int first_sunday = 1 + (7 - Weekday(first)) % 7;
    for (size_t i = 0; i < kOrdinals.size(); ++i) {
        // Only the start of the text and the presence of "domingo" are tested. "Segundo domingo"
        // of March 2024 is 3 + 7 = 10.
        if (lower.rfind(kOrdinals[i], 0) == 0 && lower.find("domingo") != std::string::npos) {
            return first_sunday + static_cast<int>(i) * 7;
        }
    }
    if (lower.rfind("ultimo", 0) == 0 && lower.find("domingo") != std::string::npos) {
        // Steps by weeks while still inside the month, since the last Sunday may be the fourth or
        // the fifth: 3, 10, 17, 24, 31 for March 2024.
        int sunday = first_sunday;
        while (sunday + 7 <= DaysInMonth(year, month)) sunday += 7;
        return sunday;
    }
    return std::nullopt;
}

// "02:00" or "2" as seconds after midnight.
std::optional<long long> HourOfDay(std::string_view text) {
    const size_t colon = text.find(':');
    // Without a colon substr takes the whole text, so "2" and "02:00" both give 7200. "2:" is
    // refused because its minutes are empty.
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes =
        colon == std::string_view::npos ? std::string_view("0") : text.substr(colon + 1);
    auto number = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 2) return std::nullopt;
        for (char c : digits) {
            if (!IsDigit(c)) return std::nullopt;
        }
        return Digits(digits, 0, digits.size());
    };
    const auto h = number(hours);
    const auto m = number(minutes);
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return *h * 3600LL + *m * 60LL;
}

// "-6", "-5", "+1", "-6:00" as seconds.
std::optional<long long> Offset(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int sign = 1;
    if (text[0] == '-' || text[0] == '+') {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    const auto seconds = HourOfDay(text);
    if (!seconds) return std::nullopt;
    // The sign covers hours and minutes together: "-6:30" is -23400, not -6 hours plus 30 minutes.
    return sign * *seconds;
}

// The instant (UTC seconds) a change of offset happens, given the wall-clock
// rule and the offset in force before it.
std::optional<long long> ChangeInstant(int year, const std::string& month_text,
                                       const std::string& day_text, const std::string& hour_text,
                                       long long offset_before) {
    const auto month = MonthNumber(month_text);
    if (!month) return std::nullopt;
    const auto day = SundayOfMonth(year, *month, day_text);
    const auto hour = HourOfDay(hour_text);
    if (!day || !hour) return std::nullopt;
    // Subtracting the offset turns wall clock into UTC. 02:00 on 2024-03-10 at -6 hours is 08:00
    // UTC. Passing the offset in force after the change would move the result by the difference
    // between the two.
    return DaysFromCivil(year, *month, *day) * 86400 + *hour - offset_before;
}

}  // namespace

std::optional<CivilTime> ParseFecha(std::string_view text) {
    // The length is tested first, so the fixed positions read here and below are inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (!IsDigit(text[i])) return std::nullopt;
    }
    CivilTime time{Digits(text, 0, 4),  Digits(text, 5, 2),  Digits(text, 8, 2),
                   Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
    // (20[1-9][0-9]): 2010 to 2099.
    const bool valid = time.year >= 2010 && time.year <= 2099 && time.month >= 1 &&
                       time.month <= 12 && time.day >= 1 && time.day <= 31 && time.hour <= 23 &&
                       time.minute <= 59 && time.second <= 59;
    if (!valid) return std::nullopt;
    return time;
}

long long CivilSeconds(const CivilTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600LL +
           time.minute * 60LL + time.second;
}

CivilTime CivilFromSeconds(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds left, 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Inverse of DaysFromCivil.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term acts only on the final day of
    // the 400-year era, which would otherwise count as year 400.
    const long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long mp = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    // mp counts from March, so 10 and 11 are January and February; the next line moves those two
    // into the following calendar year.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
    return CivilTime{year,
                     month,
                     day,
                     static_cast<int>(rest / 3600),
                     static_cast<int>(rest % 3600 / 60),
                     static_cast<int>(rest % 60)};
}

std::string FormatCivil(const CivilTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

std::optional<long long> UtcOffsetAt(const CatalogRow& postal_code, std::time_t now) {
    // The standard offset is needed for every answer, so a row without a readable one gives
    // nothing, even in summer.
    const auto standard = Offset(postal_code.Get("huso_invierno_diferencia"));
    if (!standard) return std::nullopt;
    const std::string& summer_month = postal_code.Get("huso_verano_mes_inicio");
    // No summer time: most of the country since 2022.
    if (summer_month.empty()) return standard;
    const auto summer = Offset(postal_code.Get("huso_verano_diferencia"));
    if (!summer) return std::nullopt;
    // The year is the local one: 2025-01-01T03:00 UTC is still 2024 at -6 hours.
    const int year = CivilFromSeconds(static_cast<long long>(now) + *standard).year;
    // Summer time starts by the standard clock and ends by the summer clock, so each call gets a
    // different offset.
    const auto summer_starts =
        ChangeInstant(year, summer_month, postal_code.Get("huso_verano_dia_inicio"),
                      postal_code.Get("huso_verano_hora_inicio"), *standard);
    const auto summer_ends = ChangeInstant(year, postal_code.Get("huso_invierno_mes_inicio"),
                                           postal_code.Get("huso_invierno_dia_inicio"),
                                           postal_code.Get("huso_invierno_hora_inicio"), *summer);
    // Once a summer month is given, both rules must be readable; there is no fallback to the
    // standard offset.
    if (!summer_starts || !summer_ends) return std::nullopt;
    const long long instant = now;
    // The start belongs to summer time and the end does not. The test expects the start to come
    // before the end within one calendar year.
    return instant >= *summer_starts && instant < *summer_ends ? *summer : *standard;
}

}  // namespace cfdi33::validation
