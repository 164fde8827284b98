/*
 * Reads a text list of taxpayers into a registry looked up by RFC. Parse walks the text line by
 * line, Fields cuts a line at its commas, and Entry checks the fields and converts them, with
 * Regimes splitting the list in the sixth. The first bad line throws with its source and line
 * number, so a registry is returned only when every entry was accepted.
 */
#include "validation/catalogs/TaxpayerRegistry.h"

#include <stdexcept>
#include <string_view>

namespace cfdi33::validation {
namespace {

// Dropping "\r" lets lines ending in CRLF parse like those ending in LF.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool AllDigits(const std::string& text, size_t count) {
    if (text.size() != count) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The first six fields split at commas; the seventh, the name, is the rest.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Stopping at six leaves later commas inside the name: "...,601,ACME, SA" keeps "ACME, SA"
    // whole. A line with fewer commas gives fewer fields, the last being whatever follows its
    // final comma.
    while (fields.size() < 6) {
        const auto comma = line.find(',', start);
        if (comma == std::string_view::npos) break;
        fields.push_back(Trimmed(line.substr(start, comma - start)));
        start = comma + 1;
    }
    fields.push_back(Trimmed(line.substr(start)));
    return fields;
}

std::vector<std::string> Regimes(const std::string& text, const std::string& where) {
    std::vector<std::string> regimes;
    size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        // "601|612" yields 601, then 612. A trailing bar, as in "601|", leaves an empty last
        // piece, which the digit check refuses.
        std::string regime = Trimmed(
            std::string_view(text).substr(start, bar == std::string::npos ? bar : bar - start));
        if (!AllDigits(regime, 3))
            throw std::runtime_error(std::string(where)
                                         .append(": regime \"")
                                         .append(regime)
                                         .append("\" is not three digits"));
        regimes.push_back(std::move(regime));
        if (bar == std::string::npos) return regimes;
        start = bar + 1;
    }
}

TaxpayerEntry Entry(const std::vector<std::string>& fields, const std::string& where) {
    if (fields.size() < 4)
        throw std::runtime_error(where + ": " + std::to_string(fields.size()) +
                                 " fields, at least 4 expected");
    TaxpayerEntry entry;
    entry.rfc = fields[0];
    if (entry.rfc.size() < 12 || entry.rfc.size() > 13)
        throw std::runtime_error(where + ": \"" + entry.rfc +
                                 "\" is not an RFC of 12 or 13 characters");
    // The length is tested first, so an empty field is refused before its first character is read.
    if (fields[1].size() != 1 || fields[1][0] < '0' || fields[1][0] > '2')
        throw std::runtime_error(where + ": EstatusRegistro \"" + fields[1] +
                                 "\" is not 0, 1 or 2");
    entry.estatus_registro = fields[1][0] - '0';
    for (size_t i : {2, 3})
        if (fields[i] != "Si" && fields[i] != "No")
            throw std::runtime_error(where + ": \"" + fields[i] + "\" is neither Si nor No");
    entry.sncf = fields[2];
    entry.subcontratacion = fields[3];
    // From here on the fields are optional: an absent or empty one leaves the entry's member as it
    // was constructed.
    if (fields.size() > 4 && !fields[4].empty()) {
        if (!AllDigits(fields[4], 5))
            throw std::runtime_error(where + ": postal code \"" + fields[4] +
                                     "\" is not five digits");
        entry.postal_code = fields[4];
    }
    if (fields.size() > 5 && !fields[5].empty()) entry.regimes = Regimes(fields[5], where);
    if (fields.size() > 6 && !fields[6].empty()) entry.name = fields[6];
    return entry;
}

}  // namespace

TaxpayerRegistry TaxpayerRegistry::Parse(const std::string& text, const std::string& source) {
    TaxpayerRegistry registry;
    size_t number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view line = std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        // Blank and comment lines count too, so the number in an error matches the file's own.
        ++number;
        // One past the end stops the loop after the last line.
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::string where = source + " line " + std::to_string(number);
        TaxpayerEntry entry = Entry(Fields(trimmed), where);
        // Copied because the entry is moved into the map, while its key and the duplicate message
        // still need the RFC.
        const std::string rfc = entry.rfc;
        if (!registry.entries_.emplace(rfc, std::move(entry)).second)
            throw std::runtime_error(
                std::string(where).append(": ").append(rfc).append(" is listed twice"));
    }
    return registry;
}

// The pointer leads into the registry's own entries, so it must not outlive the registry; null
// means the RFC is not listed.
const TaxpayerEntry* TaxpayerRegistry::Find(const std::string& rfc) const {
    const auto found = entries_.find(rfc);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace cfdi33::validation
