/*
 * Checks option values against fixed forms and supplies the current time in central Mexico. The
 * pattern checks share Require, which turns a mismatch into a usage failure, while RequireDate
 * also checks that the day exists. CurrentMexicoCityDateTime changes the process's TZ for a
 * moment, so it must not run while another thread uses local time or the environment.
 */
#include "cli/input/InputValidation.h"

#include "cli/failures/CliFailure.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>

namespace cfdi33::cli {

namespace {

void Require(const std::string& option, const std::string& value, const std::regex& form,
             const char* description) {
    // regex_match has to cover the whole value, so text before or after a valid form is refused.
    if (!std::regex_match(value, form)) {
        throw CliFailure(kExitUsage, option + ": \"" + value + "\" is not " + description);
    }
}

}  // namespace

void RequireUuid(const std::string& option, const std::string& value) {
    static const std::regex form(
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    Require(option, value, form, "a UUID (8-4-4-4-12 hexadecimal digits)");
}

// The 'Ñ' is an alternative of its own because a bracket would match its two bytes separately.
// Three name characters give 12 in all, as in EKU9003173C9 (EKU, 900317, 3C9), and four give 13.
void RequireRfc(const std::string& option, const std::string& value) {
    // Letters, '&' and 'Ñ' (two UTF-8 bytes) for the name part, then the date
    // and the three-character homoclave.
    static const std::regex form("([A-Z&]|\xC3\x91){3,4}[0-9]{6}[A-Z0-9]{3}");
    Require(option, value, form, "an RFC (12 or 13 characters, upper case)");
}

void RequireReason(const std::string& option, const std::string& value) {
    static const std::regex form("0[1-4]");
    Require(option, value, form, "a cancellation reason (01, 02, 03 or 04)");
}

void RequireDateTime(const std::string& option, const std::string& value) {
    static const std::regex form("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}");
    Require(option, value, form, "a date and time of the form 2024-01-31T12:00:00");
}

void RequireDate(const std::string& option, const std::string& value) {
    static const std::regex iso("([0-9]{4})-([0-9]{2})-([0-9]{2})");
    static const std::regex day_first("([0-9]{2})/([0-9]{2})/([0-9]{4})");
    std::smatch parts;
    // A value that matches neither form leaves the zeros in place, and month 0 then fails the same
    // check as an impossible date.
    int year = 0;
    int month = 0;
    int day = 0;
    if (std::regex_match(value, parts, iso)) {
        year = std::stoi(parts[1]);
        month = std::stoi(parts[2]);
        day = std::stoi(parts[3]);
    } else if (std::regex_match(value, parts, day_first)) {
        day = std::stoi(parts[1]);
        month = std::stoi(parts[2]);
        year = std::stoi(parts[3]);
    }
    // February has its leap-year length here and is cut to 28 below: 2024-02-29 passes, 2023-02-29
    // does not.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month's range is tested first, which keeps kDays[month - 1] inside the table.
    const bool exists = month >= 1 && month <= 12 && day >= 1 &&
                        day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
    if (!exists) {
        throw CliFailure(kExitUsage, option + ": \"" + value +
                                         "\" is not a date of the form 2024-01-31 (or 31/01/2024)");
    }
}

std::string CurrentMexicoCityDateTime() {
    static constexpr char kZone[] = "America/Mexico_City";
    const char* directory = std::getenv("TZDIR");
    const std::string zone_file =
        std::string(directory != nullptr && *directory != '\0' ? directory
                                                               : "/usr/share/zoneinfo") +
        "/" + kZone;
    std::error_code error;
    // Checked beforehand because the C library does not report an unknown zone; it would go on
    // with UTC, and the time would be hours off. The error argument makes a missing path a plain
    // false instead of an exception.
    if (!std::filesystem::is_regular_file(zone_file, error)) {
        throw CliFailure(kExitLocalError,
                         std::string("the system has no zone data for ") + kZone +
                             " (package tzdata); give --date in central Mexico time");
    }
    // The C library converts through the zone named by TZ; the signing
    // commands run on one thread, so the process's zone is switched for the
    // one conversion and put back.
    const char* previous = std::getenv("TZ");
    // Copied, since setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    setenv("TZ", kZone, 1);
    // localtime_r need not read TZ itself, so tzset has to come first.
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        // An unset TZ is not the same as an empty one, so it is removed again rather than set to
        // "".
        unsetenv("TZ");
    }
    // Without this second call the library would keep the Mexican zone although TZ is restored.
    // parts is already filled in and does not change.
    tzset();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

}  // namespace cfdi33::cli
