// Exchange rates by currency and date, from the rates data file.
#ifndef CFDI33_TOOLS_SANDBOX_EXCHANGERATES_H
#define CFDI33_TOOLS_SANDBOX_EXCHANGERATES_H

#include <map>
#include <optional>
#include <string>

namespace cfdi33::sandbox {

class ExchangeRates {
public:
    static ExchangeRates Parse(const std::string& text);

    // The rate of the latest date on or before the given day (days since
    // 1970-01-01); MXN is always 1. Nullopt for an unknown currency or a
    // date before its first rate.
    std::optional<double> Lookup(const std::string& currency, long day) const;

private:
    std::map<std::string, std::map<long, double>> rates_;
};

// "YYYY-MM-DD", optionally followed by a time ("T..." or " ..."), or
// "DD/MM/YYYY"; nullopt for anything else.
std::optional<long> ParseQueryDay(const std::string& text);

}  // namespace cfdi33::sandbox

#endif
