/*
 * Judges a product key by its first two digits against a fixed table, for use when no catalog rows
 * are at hand. The table and the text shown in findings describe the same set, so they must change
 * together.
 */
#include "validation/cfdi40/concepts/Cfdi40ProductDivisions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace cfdi33::validation {

namespace {

// Appendix 3 of the CFDI filling guide, "Clasificación de Productos y
// Servicios": every division it lists.
constexpr std::array<std::string_view, 57> kDivisions = {
    "10", "11", "12", "13", "14", "15", "20", "21", "22", "23", "24", "25", "26", "27", "30",
    "31", "32", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51",
    "52", "53", "54", "55", "56", "60", "64", "70", "71", "72", "73", "76", "77", "78", "80",
    "81", "82", "83", "84", "85", "86", "90", "91", "92", "93", "94", "95"};

constexpr std::string_view kNotInTheCatalog = "01010101";

}  // namespace

bool InPublishedProductDivision(const std::string& key) {
    if (key == kNotInTheCatalog) return true;
    // For 50211503 this is "50", which is listed; for 99010101 it is "99", which is not.
    const std::string_view division = std::string_view(key).substr(0, 2);
    return std::find(kDivisions.begin(), kDivisions.end(), division) != kDivisions.end();
}

const char* PublishedProductDivisionsText() {
    return "8 digits of a c_ClaveProdServ division (10-15, 20-27, 30-32, 39-56, 60, 64, 70-73, "
           "76-78, 80-86, 90-95) or 01010101";
}

}  // namespace cfdi33::validation
