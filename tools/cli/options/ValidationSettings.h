// The options of the commands that validate a document (validate, and seal
// and stamp before they sign or send it), and the validator they build once
// per run and share between the batch's threads.
#ifndef CFDI33_TOOLS_CLI_VALIDATIONSETTINGS_H
#define CFDI33_TOOLS_CLI_VALIDATIONSETTINGS_H

#include "validation/Validator.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

struct ValidationSettings {
    std::string catalogs;  // --catalogs FILE
    std::string registry;  // --registry FILE
    std::string now;       // --now DATETIME
    bool skip = false;     // --no-validate
};

// --catalogs, --registry and --now.
void AddValidationOptions(CLI::App& command, ValidationSettings& settings);
// --no-validate, for the commands that validate before they act.
void AddSkipValidationFlag(CLI::App& command, ValidationSettings& settings, const char* action);

// Reads the registry and loads the schemas and catalogs. Raises CliFailure:
// usage for a malformed --now, local error for a file that cannot be used.
std::shared_ptr<const validation::Validator> BuildValidator(const ValidationSettings& settings);

validation::ValidationOptions OptionsFor(const ValidationSettings& settings, bool check_seal);

// The validate command that lists every finding of the file with the same
// settings ("cfdi33 validate --no-seal-check --now ... FILE"), for the hint
// of a command that stops at the first.
std::string ListingCommand(const ValidationSettings& settings, const std::string& file,
                           bool check_seal);

// "YYYY-MM-DDTHH:MM:SS" in central Mexico time (UTC-06:00, the zone's time
// since it keeps no summer time), or with "Z" or "+HH:MM"/"-HH:MM" for
// another offset. Raises CliFailure (usage) for anything else.
std::time_t ParseValidationTime(const std::string& option, const std::string& text);

}  // namespace cfdi33::cli

#endif
