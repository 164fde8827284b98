/*
 * Parses dates and exchange rates, and finds the rate in force on a day. Dates become day numbers,
 * so each currency's rates are sorted by time.
 */
#include "sandbox/data/ExchangeRates.h"

#include "sandbox/data/CsvLines.h"
#include "sandbox/store/Clock.h"

#include <cstdio>
#include <stdexcept>

namespace cfdi33::sandbox {

std::optional<long> ParseQueryDay(const std::string& text) {
    int year = 0, month = 0, day = 0, used = 0;
    // %n stores how many characters were read and does not add to the count of 3. For
    // "2024-05-01T10:00" it is 10, where the 'T' stands.
    bool iso = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 &&
               (static_cast<size_t>(used) == text.size() || text[used] == 'T' || text[used] == ' ');
    bool dmy = !iso &&
               std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &day, &month, &year, &used) == 3 &&
               static_cast<size_t>(used) == text.size();
    if (!iso && !dmy) return std::nullopt;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return DaysFromCivil(year, month, day);
}

ExchangeRates ExchangeRates::Parse(const std::string& text) {
    ExchangeRates rates;
    for (const auto& fields : ReadCsvLines(text, 3, "exchange-rates")) {
        auto day = ParseQueryDay(fields[1]);
        if (!day) throw std::runtime_error("exchange-rates: bad date " + fields[1]);
        // A repeated currency and day replaces the earlier rate.
        rates.rates_[fields[0]][*day] = std::stod(fields[2]);
    }
    return rates;
}

std::optional<double> ExchangeRates::Lookup(const std::string& currency, long day) const {
    if (currency == "MXN") return 1.0;
    auto found = rates_.find(currency);
    if (found == rates_.end()) return std::nullopt;
    // With rates on days 10 and 20, day 15 finds 20 and steps back to 10; day 9 finds the first
    // entry and has no rate.
    auto after = found->second.upper_bound(day);
    if (after == found->second.begin()) return std::nullopt;
    return std::prev(after)->second;
}

}  // namespace cfdi33::sandbox
