/*
 * Reads CSV lines of four fields into a map keyed by RFC, from which Lookup returns a copy or a
 * default entry.
 */
#include "RfcRegistry.h"

#include "CsvLines.h"

#include <stdexcept>

namespace cfdi33::sandbox {

RfcRegistry RfcRegistry::Parse(const std::string& text) {
    RfcRegistry registry;
    for (const auto& fields : ReadCsvLines(text, 4, "rfc-registry")) {
        RegistryEntry entry{fields[0], std::stoi(fields[1]), fields[2], fields[3]};
        // A later line for the same RFC replaces the earlier one.
        registry.entries_[entry.rfc] = entry;
    }
    return registry;
}

RegistryEntry RfcRegistry::Lookup(const std::string& rfc) const {
    auto found = entries_.find(rfc);
    if (found != entries_.end()) return found->second;
    RegistryEntry unknown;
    unknown.rfc = rfc;
    return unknown;
}

}  // namespace cfdi33::sandbox
