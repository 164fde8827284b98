// Checks of the values that the signing call writes into the cancellation
// documents unescaped (anything outside these forms could change the markup
// of the signed document), and of the RFCs and UUIDs that the queries send, so
// that a mistyped value is a usage error rather than a round trip.
#ifndef CFDI33_TOOLS_CLI_INPUTVALIDATION_H
#define CFDI33_TOOLS_CLI_INPUTVALIDATION_H

#include <string>

namespace cfdi33::cli {

// Each raises CliFailure (usage error) naming the option and the value's form.
void RequireUuid(const std::string& option, const std::string& value);
void RequireRfc(const std::string& option, const std::string& value);
void RequireReason(const std::string& option, const std::string& value);    // "01".."04"
void RequireDateTime(const std::string& option, const std::string& value);  // YYYY-MM-DDTHH:MM:SS
// A day of the calendar as the exchange-rate query takes it: YYYY-MM-DD or
// DD/MM/YYYY.
void RequireDate(const std::string& option, const std::string& value);

// The current time in central Mexico (the America/Mexico_City zone of the
// system's zone data), the clock the authority and the service date their
// documents by, in that form. Raises CliFailure (local error) when the zone
// data is missing.
std::string CurrentMexicoCityDateTime();

}  // namespace cfdi33::cli

#endif
