/*
 * Turns the validation options of a command line into what the validator needs.
 * AddValidationOptions and AddSkipValidationFlag bind a ValidationSettings to a command, and the
 * parse fills it in. After that, BuildValidator loads the data, OptionsFor makes the options of a
 * validation, and ListingCommand writes a validate command with the same settings. The time in
 * --now stays text until ParseValidationTime converts it, so both BuildValidator and OptionsFor
 * call that.
 */
#include "cli/options/ValidationSettings.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

#include "seal/transforms/TransformsFolder.h"

#include <CLI/CLI.hpp>

#include <regex>
#include <stdexcept>

namespace cfdi33::cli {

// The parser keeps references to the fields and writes them during the parse, so settings must
// still exist then. An option that is not given leaves its field as it was.
void AddValidationOptions(CLI::App& command, ValidationSettings& settings) {
    command.add_option("--catalogs", settings.catalogs,
                       "SQLite catalog database with the tables too large to ship "
                       "(c_CodigoPostal, c_ClaveProdServ, ...); without it they are checked "
                       "by their pattern");
    command.add_option("--registry", settings.registry,
                       "Taxpayer registry file (RFC,EstatusRegistro,SNCF,Subcontratacion"
                       "[,CodigoPostal,Regimenes,Nombre]); without it the rules that need it "
                       "are reported as not checked");
    command.add_option("--now", settings.now,
                       "Stamping time the date rules compare with, YYYY-MM-DDTHH:MM:SS in "
                       "central Mexico time (or with Z or an offset); default: the clock");
}

// action completes the help sentence after "before ", so it has to read as the end of it.
void AddSkipValidationFlag(CLI::App& command, ValidationSettings& settings, const char* action) {
    command.add_flag("--no-validate", settings.skip,
                     std::string("Do not check the document against the stamping service's "
                                 "rules before ") +
                         action);
}

std::time_t ParseValidationTime(const std::string& option, const std::string& text) {
    static const std::regex form(
        "([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
        "(Z|([+-])([0-9]{2}):([0-9]{2}))?");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        throw CliFailure(kExitUsage, option + " \"" + text +
                                         "\": expected a date and time of the form "
                                         "2024-01-31T12:00:00 (central Mexico time), or with Z "
                                         "or an offset such as -06:00");
    // The index counts the opening parentheses of form: 1 to 6 are the date and time, 7 the whole
    // zone, 8 its sign, 9 and 10 its hours and minutes.
    auto number = [&](int index) { return std::stol(parts[index].str()); };
    std::tm civil{};
    // struct tm counts years from 1900 and months from 0.
    civil.tm_year = static_cast<int>(number(1)) - 1900;
    civil.tm_mon = static_cast<int>(number(2)) - 1;
    civil.tm_mday = static_cast<int>(number(3));
    civil.tm_hour = static_cast<int>(number(4));
    civil.tm_min = static_cast<int>(number(5));
    civil.tm_sec = static_cast<int>(number(6));
    if (civil.tm_mon > 11 || civil.tm_mday < 1 || civil.tm_mday > 31 || civil.tm_hour > 23 ||
        civil.tm_min > 59 || civil.tm_sec > 60)
        throw CliFailure(kExitUsage, option + " \"" + text + "\": not a date and time");
    // Minutes ahead of UTC. No zone means central Mexico time, -360; Z gives 0, as its group 8
    // does not match; +05:30 gives 330.
    long offset_minutes = -6L * 60;
    if (parts[7].matched) {
        offset_minutes = 0;
        if (parts[8].matched) {
            offset_minutes = number(9) * 60 + number(10);
            if (parts[8].str() == "-") offset_minutes = -offset_minutes;
        }
    }
    // timegm reads the fields as UTC whatever TZ says, and subtracting the offset gives the real
    // instant: 12:00:00 without a zone is 12:00 + 6 h = 18:00 UTC.
    return timegm(&civil) - offset_minutes * 60L;
}

std::shared_ptr<const validation::Validator> BuildValidator(const ValidationSettings& settings) {
    // Called only for its exception: a malformed --now is refused before any file is read.
    if (!settings.now.empty()) ParseValidationTime("--now", settings.now);
    validation::ValidatorSetup setup;
    setup.user_catalogs = settings.catalogs;
    setup.transforms_folder = cfdi33::seal::DefaultTransformsFolder();
    if (!settings.registry.empty()) {
        // Outside the try block, so a failure to read the file goes out unchanged and only errors
        // from parsing its text get the "--registry: " prefix.
        const std::string text = ReadWholeFile(settings.registry);
        try {
            setup.registry = std::make_shared<const validation::TaxpayerRegistry>(
                validation::TaxpayerRegistry::Parse(text, settings.registry));
        } catch (const std::runtime_error& error) {
            throw CliFailure(kExitLocalError, std::string("--registry: ") + error.what());
        }
    }
    try {
        return validation::Validator::Create(setup);
    } catch (const std::runtime_error& error) {
        throw CliFailure(kExitLocalError,
                         std::string("cannot load the validation data: ") + error.what());
    }
}

namespace {

// Quoted for a POSIX shell when it has more than letters, digits and ./_-+=:,@.
std::string ShellWord(const std::string& word) {
    // The '-' stands last in the bracket to mean itself. An empty word does not match, so it
    // becomes '' and remains an argument.
    static const std::regex plain("[A-Za-z0-9./_+=:,@-]+");
    if (std::regex_match(word, plain)) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
    // it again: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string ListingCommand(const ValidationSettings& settings, const std::string& file,
                           bool check_seal) {
    std::string command = "cfdi33 validate";
    if (!check_seal) command += " --no-seal-check";
    const std::pair<const char*, const std::string*> options[] = {
        {"--now", &settings.now},
        {"--catalogs", &settings.catalogs},
        {"--registry", &settings.registry}};
    for (const auto& [name, value] : options)
        if (!value->empty()) command += std::string(" ") + name + " " + ShellWord(*value);
    return command + " " + ShellWord(file);
}

validation::ValidationOptions OptionsFor(const ValidationSettings& settings, bool check_seal) {
    validation::ValidationOptions options;
    // Without --now, options.now keeps the value ValidationOptions gives it.
    if (!settings.now.empty()) options.now = ParseValidationTime("--now", settings.now);
    options.check_seal = check_seal;
    return options;
}

}  // namespace cfdi33::cli
