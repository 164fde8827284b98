/*
 * Composes the text that closes each help page. AddHelpFooters gives the application the exit
 * codes alone and each subcommand a callback to SubcommandFooter, which joins examples, the
 * applicable global option groups and the exit codes.
 */
#include "cli/help/HelpFooter.h"

#include "cli/help/HelpExamples.h"
#include "cli/help/HelpGroups.h"

#include <CLI/CLI.hpp>

namespace cfdi33::cli {

namespace {

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "    0  ok\n"
    "    1  local error (a file, a document)\n"
    "    2  usage\n"
    "    3  the service answered FAIL (or another result than SUCCESS)\n"
    "    4  the call ended with a status code other than 0\n"
    "    5  certificate, key or signing error\n"
    "    6  the authority refused a document of the request (its code and meaning\n"
    "       are printed)\n"
    "    7  the document breaks a rule the stamping service checks (validate; seal\n"
    "       and stamp before they act)\n"
    "  130  interrupted\n"
    "Run cfdi33 help SUBCOMMAND for the options of one.";

// The application's options under heading, as its own --help lists them (the
// default formatter is the one it uses).
std::string GroupText(const CLI::App& app, const char* heading) {
    return CLI::Formatter().make_group(heading, false, OptionsIn(app, heading));
}

std::string SubcommandFooter(const CLI::App& command) {
    // The parent is there because AddHelpFooters takes its commands from app's own subcommands.
    const CLI::App& app = *command.get_parent();
    std::string footer;
    if (const std::string examples = HelpExamples(command.get_name()); !examples.empty())
        footer += "Examples:\n" + examples;
    // The connection group is nested here, so the Help group gets neither list.
    if (TakesOutputFlags(command)) {
        footer += GroupText(app, kOutputGroup);
        if (CallsService(command)) footer += GroupText(app, kConnectionGroup);
    }
    return footer + "\n" + kExitCodes;
}

}  // namespace

void AddHelpFooters(CLI::App& app) {
    app.footer(kExitCodes);
    // The callback runs when help is printed, so it sees options and groups set after this call;
    // subcommands added later get no footer.
    for (CLI::App* command : app.get_subcommands(std::function<bool(CLI::App*)>()))
        command->footer([command] { return SubcommandFooter(*command); });
}

}  // namespace cfdi33::cli
