// The time zone of a postal code's region, from the postal-code data file.
#ifndef CFDI33_TOOLS_SANDBOX_POSTALCODEZONES_H
#define CFDI33_TOOLS_SANDBOX_POSTALCODEZONES_H

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace cfdi33::sandbox {

struct PostalZone {
    int first = 0;
    int last = 0;
    std::string name;
    int offset_minutes = 0;  // standard time, east of UTC
    bool us_daylight_saving = false;
};

class PostalCodeZones {
public:
    static PostalCodeZones Parse(const std::string& text);

    // Nullopt for a code that is not five digits or that no range covers.
    std::optional<PostalZone> Lookup(const std::string& postal_code) const;

private:
    std::vector<PostalZone> zones_;
};

// The zone's offset at that instant, daylight saving included.
int OffsetAt(const PostalZone& zone, std::time_t utc);

}  // namespace cfdi33::sandbox

#endif
