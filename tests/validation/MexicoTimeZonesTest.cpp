// The zones of Mexico as the tools hold them, against the system's time-zone
// database (tzdata): every hour from 2012, when Fecha may start, to 2027.
#include "validation/values/MexicoTimeZones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace cfdi33::testing {
namespace {

using validation::MexicoTimeZone;

// TZ names a zone for this process's localtime while it lives.
class ZoneOfProcess {
public:
    explicit ZoneOfProcess(const std::string& name) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", (":" + name).c_str(), 1);
        ::tzset();
    }
    ~ZoneOfProcess() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneOfProcess(const ZoneOfProcess&) = delete;
    ZoneOfProcess& operator=(const ZoneOfProcess&) = delete;

    static long long OffsetAt(std::time_t instant) {
        std::tm local{};
        ::localtime_r(&instant, &local);
        return local.tm_gmtoff;
    }

private:
    std::optional<std::string> previous_;
};

TEST(MexicoTimeZones, EveryHourAgreesWithTheSystemTimeZoneDatabase) {
    struct Case {
        MexicoTimeZone zone;
        const char* tzdata_name;
    };
    const Case cases[] = {
        {MexicoTimeZone::Central, "America/Mexico_City"},
        {MexicoTimeZone::SouthEast, "America/Cancun"},
        {MexicoTimeZone::Pacific, "America/Mazatlan"},
        {MexicoTimeZone::PacificWithoutSummerTime, "America/Hermosillo"},
        {MexicoTimeZone::PacificBorder, "America/Tijuana"},
        {MexicoTimeZone::Chihuahua, "America/Chihuahua"},
    };
    constexpr std::time_t kFrom = 1325376000;  // 2012-01-01T00:00:00Z
    constexpr std::time_t kTo = 1798761600;    // 2027-01-01T00:00:00Z
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tzdata_name);
        if (!std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / c.tzdata_name))
            GTEST_SKIP() << "no system time-zone database";
        const ZoneOfProcess zone(c.tzdata_name);
        int disagreements = 0;
        for (std::time_t instant = kFrom; instant < kTo; instant += 3600) {
            const long long expected = ZoneOfProcess::OffsetAt(instant);
            const long long offset = validation::UtcOffsetAt(c.zone, instant);
            if (offset != expected && ++disagreements <= 3)
                ADD_FAILURE() << "at " << instant << ": " << offset << " s, tzdata " << expected;
        }
        EXPECT_EQ(disagreements, 0);
    }
}

// The changes themselves, to the second, where an hour's step could miss an
// off-by-one: the country's last summer time, Quintana Roo's move to UTC-5
// and the border's summer time of 2024.
TEST(MexicoTimeZones, ChangesHappenAtTwoInTheMorningLocalTime) {
    struct Case {
        const char* name;
        MexicoTimeZone zone;
        long long change;  // the first second of the new offset
        long long before, after;
    };
    const Case cases[] = {
        {"central, 2022-10-30", MexicoTimeZone::Central, 1667113200, -5 * 3600, -6 * 3600},
        {"Chihuahua, 2022-10-30", MexicoTimeZone::Chihuahua, 1667116800, -6 * 3600, -6 * 3600},
        {"Chihuahua, 2022-04-03", MexicoTimeZone::Chihuahua, 1648976400, -7 * 3600, -6 * 3600},
        {"Quintana Roo, 2015-02-01", MexicoTimeZone::SouthEast, 1422777600, -6 * 3600, -5 * 3600},
        {"Baja California, 2024-03-10", MexicoTimeZone::PacificBorder, 1710064800, -8 * 3600,
         -7 * 3600},
        {"Baja California, 2024-11-03", MexicoTimeZone::PacificBorder, 1730624400, -7 * 3600,
         -8 * 3600},
        {"central, no summer time in 2023", MexicoTimeZone::Central, 1680422400, -6 * 3600,
         -6 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validation::UtcOffsetAt(c.zone, c.change - 1), c.before);
        EXPECT_EQ(validation::UtcOffsetAt(c.zone, c.change), c.after);
    }
}

}  // namespace
}  // namespace cfdi33::testing
