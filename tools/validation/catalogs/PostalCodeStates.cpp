/*
 * Maps a postal code to a state by turning its first two digits into a number and scanning a
 * constant table of inclusive ranges. The ranges ascend without overlapping, so at most one
 * matches.
 */
#include "validation/catalogs/PostalCodeStates.h"

#include <array>

namespace cfdi33::validation {
namespace {

struct PrefixRange {
    int first;
    int last;
    std::string_view state;
};

// First two digits, inclusive ranges.
constexpr std::array<PrefixRange, 32> kStatesByPrefix{{
    {1, 16, "CMX"},  {20, 20, "AGU"}, {21, 22, "BCN"}, {23, 23, "BCS"}, {24, 24, "CAM"},
    {25, 27, "COA"}, {28, 28, "COL"}, {29, 30, "CHP"}, {31, 33, "CHH"}, {34, 35, "DUR"},
    {36, 38, "GUA"}, {39, 41, "GRO"}, {42, 43, "HID"}, {44, 49, "JAL"}, {50, 57, "MEX"},
    {58, 61, "MIC"}, {62, 62, "MOR"}, {63, 63, "NAY"}, {64, 67, "NLE"}, {68, 71, "OAX"},
    {72, 75, "PUE"}, {76, 76, "QUE"}, {77, 77, "ROO"}, {78, 79, "SLP"}, {80, 82, "SIN"},
    {83, 85, "SON"}, {86, 86, "TAB"}, {87, 89, "TAM"}, {90, 90, "TLA"}, {91, 96, "VER"},
    {97, 97, "YUC"}, {98, 99, "ZAC"},
}};

bool IsFiveDigits(std::string_view text) {
    if (text.size() != 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> StateOfPostalCode(std::string_view postal_code) {
    // Comes first because the next line indexes two characters and takes them for digits.
    if (!IsFiveDigits(postal_code)) return std::nullopt;
    // "44100" gives 4 * 10 + 4 = 44, which falls in 44 to 49: "JAL". "17000" gives 17, in no
    // range, and ends at nullopt.
    const int prefix = (postal_code[0] - '0') * 10 + (postal_code[1] - '0');
    for (const PrefixRange& range : kStatesByPrefix) {
        if (prefix >= range.first && prefix <= range.last) return range.state;
    }
    return std::nullopt;
}

}  // namespace cfdi33::validation
