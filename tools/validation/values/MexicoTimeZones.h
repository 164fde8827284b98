// The time zones of Mexico and their summer time, as the law set them since
// 2010: the offset from UTC of each zone at any instant from then on.
#ifndef CFDI33_TOOLS_VALIDATION_MEXICOTIMEZONES_H
#define CFDI33_TOOLS_VALIDATION_MEXICOTIMEZONES_H

namespace cfdi33::validation {

enum class MexicoTimeZone {
    // UTC-6; the country's summer time (first Sunday of April to the last of
    // October) until it ended on 2022-10-30.
    Central,
    // Quintana Roo: UTC-5 since 2015-02-01, central time before.
    SouthEast,
    // Baja California Sur, Sinaloa, Nayarit: UTC-7; the country's summer time
    // until 2022-10-30.
    Pacific,
    // Sonora: UTC-7 all year.
    PacificWithoutSummerTime,
    // Baja California: UTC-8 with the United States' summer time (second
    // Sunday of March to the first of November).
    PacificBorder,
    // Chihuahua away from the border: UTC-7 with the country's summer time
    // until 2022-10-30, central time (UTC-6, no summer time) since.
    Chihuahua,
};

// Seconds east of UTC (negative in Mexico) at `instant`, seconds since
// 1970-01-01T00:00:00Z.
long long UtcOffsetAt(MexicoTimeZone zone, long long instant);

}  // namespace cfdi33::validation

#endif
